#!/bin/sh
# Nebula: it is a Windows program; it has no Linux build and no list option.
# Exiting with a failure leaves the launcher's game list as it is.
echo "Nebula: no game list option on Linux" >&2
exit 1
