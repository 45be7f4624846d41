# The local profile service for as long as a script runs, and the script's scratch folder.
# Sourced, from the repository's root or with $root naming it, by the scripts that need it:
#   . tools/service.sh
#   host=$(start_service NAME [profile_service.py arguments])
# Sourcing makes the folder, $state, and sets the traps: when the script exits, every service it
# started stops and $state goes; Ctrl+C and SIGTERM end it with status 130 through that exit.
# start_service starts one service on a free port (or the one its arguments name), keeps its port
# file, log and pid file as $state/NAME.*, and prints its address, 127.0.0.1:PORT (unless its
# arguments name another --host). A script with more to undo sets an EXIT trap of its own that
# ends by calling end_services.

service_tools=$(cd "${root:-.}" && pwd)/tools
state=$(mktemp -d)

start_service() {
  service_name=$1
  shift
  "$service_tools/start_service.sh" "$state/$service_name.port" "$state/$service_name.pid" "$@" ||
    return
  echo "127.0.0.1:$(cat "$state/$service_name.port")"
}

end_services() {
  for service_pid in "$state"/*.pid; do
    [ ! -e "$service_pid" ] || "$service_tools/stop_service.sh" "$service_pid" >/dev/null 2>&1 || true
  done
  rm -rf "$state"
}

trap end_services EXIT
trap 'exit 130' INT TERM
