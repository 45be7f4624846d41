"""python3 -m profile_service [options], with tools/ on the module path."""

import sys

from .main import main

sys.exit(main())
