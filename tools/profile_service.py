#!/usr/bin/env python3
"""Starts the local profile service, the package in profile_service/ beside this file:
python3 tools/profile_service.py [--host H] [--port P] [--port-file F] ... (see --help)."""

import sys

from profile_service.main import main  # the folder beside this file, not this file

if __name__ == "__main__":
    sys.exit(main())
