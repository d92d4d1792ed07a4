#!/bin/sh
# The stand-in's setup program: the updater downloads and opens it when the
# stand-in's version list names a version newer than the running one. It
# installs nothing; it only says that it ran.
echo "Orvane stand-in setup: this demo installs nothing."
exit 0
