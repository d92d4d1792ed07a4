#!/bin/sh
# A setup program for the update tests: it installs nothing and leaves the
# file setup-ran beside itself, so a test sees that the updater opened it.
: > "$(dirname "$0")/setup-ran"
