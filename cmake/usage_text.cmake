# pelmora-cli's usage text, src/cli/usage.txt (in English) and src/cli/usage.LANGUAGE.txt (in
# another language: usage.zh_CN.txt), is the one source of what --help prints in that language, of
# the manual page's SYNOPSIS and of the usage in the Windows ZIP's README.txt.
# A line that begins with "[linux] " or "[windows] " is that platform's alone (where the history
# file lies, how its shells write a variable): the other platform's text leaves it out, and the
# mark goes.
# pelmora_usage_text([LANGUAGE]) reads one (and makes CMake run again when it changes) and sets:
#   PELMORA_USAGE         the text as the platform built for says it, "\n" line ends
#   PELMORA_USAGE_README  the text as Windows says it, each line indented by four spaces and
#                         CR LF line ends, for README.txt
#   PELMORA_USAGE_ROFF    the synopsis (the lines before the first empty one) as roff: one text
#                         line a command, options and the program in bold, the values they take
#                         (HOST, N, SERVER, ...) in italics, ".br" between two commands
#   PELMORA_USAGE_FILE    the file read
set(PELMORA_USAGE_FOLDER ${CMAKE_CURRENT_LIST_DIR}/../src/cli/)
cmake_path(NORMAL_PATH PELMORA_USAGE_FOLDER)

macro(pelmora_usage_text)
  if(${ARGC} GREATER 0)
    set(PELMORA_USAGE_FILE ${PELMORA_USAGE_FOLDER}usage.${ARGV0}.txt)
  else()
    set(PELMORA_USAGE_FILE ${PELMORA_USAGE_FOLDER}usage.txt)
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PELMORA_USAGE_FILE})
  file(READ ${PELMORA_USAGE_FILE} _usage)
  string(REPLACE "\r\n" "\n" _usage "${_usage}")
  string(REGEX REPLACE "\n\\[linux\\] [^\n]*" "" _windows_usage "${_usage}")
  string(REPLACE "[windows] " "" _windows_usage "${_windows_usage}")
  if(WIN32)
    set(PELMORA_USAGE "${_windows_usage}")
  else()
    string(REGEX REPLACE "\n\\[windows\\] [^\n]*" "" PELMORA_USAGE "${_usage}")
    string(REPLACE "[linux] " "" PELMORA_USAGE "${PELMORA_USAGE}")
  endif()

  string(REGEX REPLACE "\n([^\n])" "\n    \\1" PELMORA_USAGE_README "    ${_windows_usage}")
  string(REGEX REPLACE "\n+$" "" PELMORA_USAGE_README "${PELMORA_USAGE_README}")
  # configure_file's NEWLINE_STYLE changes the template's lines, not what goes into them.
  string(REPLACE "\n" "\r\n" PELMORA_USAGE_README "${PELMORA_USAGE_README}")

  string(FIND "${PELMORA_USAGE}" "\n\n" _synopsis_end)
  string(SUBSTRING "${PELMORA_USAGE}" 0 ${_synopsis_end} _roff)
  # The first line's label ("usage: ", "用法：") is no part of the synopsis.
  string(REGEX REPLACE "^[^\n]*pelmora-cli" "pelmora-cli" _roff "${_roff}")
  # A line that names the program starts another command; any other continues the one before.
  string(REGEX REPLACE "\n +pelmora-cli" "\n.br\npelmora-cli" _roff "${_roff}")
  string(REGEX REPLACE "\n +" "\n" _roff "${_roff}")
  # Fonts go in as markers first, so that no later step reads a font escape as text.
  string(REGEX REPLACE "([A-Z]+)" "@i@\\1@r@" _roff "${_roff}")
  string(REGEX REPLACE "(^|[[ ])(-[-a-z]*)" "\\1@b@\\2@r@" _roff "${_roff}")
  string(REPLACE "pelmora-cli" "@b@pelmora-cli@r@" _roff "${_roff}")
  string(REPLACE "-" "\\-" _roff "${_roff}")
  string(REPLACE "@b@" "\\fB" _roff "${_roff}")
  string(REPLACE "@i@" "\\fI" _roff "${_roff}")
  string(REPLACE "@r@" "\\fR" PELMORA_USAGE_ROFF "${_roff}")
endmacro()
