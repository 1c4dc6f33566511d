"""python3 -m tallicor: the same as tallicor-report."""
from .cli import run

run()
