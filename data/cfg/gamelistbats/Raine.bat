#!/bin/sh
# Raine: its Linux build has no option that prints its game list in a form to read.
# Exiting with a failure leaves the launcher's game list as it is.
echo "Raine: no game list option on Linux" >&2
exit 1
