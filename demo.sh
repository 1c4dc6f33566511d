#!/usr/bin/env bash
# Shows Tallicor and the reference agent at work, without root and without
# touching a real agent: installs what is missing, builds both with a
# sandbox root in build-demo/, installs the agent and a sample site there,
# starts the agent, runs one compliance request and stops the agent again.
set -euo pipefail
cd "$(dirname "$0")"

# The demo preset of CMakePresets.json: built in build-demo/, with the
# sandbox root build-demo/sandbox as its root prefix.
build_dir=build-demo
url='http://kve.example.com:52311/cgi-bin/gather.cgi?id=1'
document=ComplianceDoc.xml

step() { printf '\n==> %s\n' "$*"; }

step "Installing what is missing"
./scripts/install-deps build

step "Building Tallicor and the reference agent (sandbox root $PWD/$build_dir/sandbox)"
cmake --preset demo >/dev/null
cmake --build --preset demo -j "$(nproc)"
# The places below the sandbox root, from the build's list.
# shellcheck source=/dev/null disable=SC2154
{
  . "$build_dir/generated/kve-system-paths.sh"
  pid_file=$root_prefix$AgentPidFilePath
  support=$root_prefix$AgentSupportDirectoryPath
}

step "Installing the agent and a sample site into the sandbox"
"$build_dir/ReferenceAgent/install-agent" "ReferenceAgent/sample/$document"

# Started and stopped the way Pandrel does it.
control="$build_dir/Pandrel/libexec/pandrel/Pandrel.sh"
stop_agent() { "$control" -stop || true; }
trap stop_agent EXIT

step "Starting the agent"
"$control" -restart
printf 'KVEAgent runs as process %s\n' "$(cat "$pid_file")"

step "Tallicor -c $url $document"
# The tool prints the micro sign as the single Latin-1 byte; shown here in
# the terminal's own encoding.
"$build_dir/Tallicor/Tallicor" -c "$url" "$document" | LC_ALL=C sed 's/(\xb5s)/(µs)/'

step "Stopping the agent"
stop_agent
trap - EXIT
echo "Done. The sample site lies in $support."
