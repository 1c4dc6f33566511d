"""The agent's fixed places, below the root the call interface library was
built with (empty: the real places).

Generated from cmake/SystemPaths.cmake, where the list is kept: do not edit.
"""
ROOT_PREFIX = ""
AGENT_REQUEST_DIRECTORY_PATH = "/Library/Application Support/Velmar/KVE Agent/RequestDir"
AGENT_RESPONSE_DIRECTORY_PATH = "/Library/Application Support/Velmar/KVE Agent/ResponseDir"
AGENT_BUNDLE_PATH = "/Library/KVEAgent/KVEAgent.app"
AGENT_BINARY_PATH = "/Library/KVEAgent/KVEAgent.app/Contents/MacOS/KVEAgent"
AGENT_VERSION_FILE_PATH = "/Library/KVEAgent/KVEAgent.app/Contents/version.plist"
AGENT_PID_FILE_PATH = "/var/run/KVEAgent.pid"
CLIENT_UI_DIRECTORY_PATH = "/var/tmp/KVE/ClientUI"
AGENT_SUPPORT_DIRECTORY_PATH = "/Library/Application Support/Velmar/KVE Agent"
AGENT_CONFIG_FILE_PATH = "/Library/Application Support/Velmar/KVE Agent/KVEAgent.conf"
AGENT_DATA_DIRECTORY_PATH = "/Library/Application Support/Velmar/KVE Agent/__KVEData"
