# pelmora_folder_library(FOLDER [INTERFACE]) makes pelmora_FOLDER, the library of one folder of
# src/. Its headers are included as "FOLDER/name.h", and only by targets that link it: the folder's
# include root in the build tree holds that folder alone, so including a folder that is not linked
# fails to build. Libraries link the folders below them (see tests/layering_test.py).
function(pelmora_folder_library folder)
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  if("INTERFACE" IN_LIST ARGN)
    add_library(pelmora_${folder} INTERFACE)
    target_include_directories(pelmora_${folder} INTERFACE ${root})
  else()
    add_library(pelmora_${folder} STATIC)
    target_include_directories(pelmora_${folder} PUBLIC ${root})
  endif()
endfunction()
