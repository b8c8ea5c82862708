#!/usr/bin/env bash
# After the run, no database a test made is left on the test server: each
# test drops its own however it ends.
set -euo pipefail
if [[ -z ${TAMARACK_TEST_PG:-} ]]; then
  echo "no PostgreSQL test server (TAMARACK_TEST_PG): skipped"
  exit 77
fi
left=$(psql "$TAMARACK_TEST_PG" -AtX -c "SELECT datname FROM pg_database WHERE datname ~ '^t[0-9]+_[0-9]+\$' ORDER BY 1")
if [[ -n $left ]]; then
  echo "left behind on the test server:" $left
  # Gone now, so that the next run on the same server starts clean.
  for name in $left; do psql "$TAMARACK_TEST_PG" -AtX -q -c "DROP DATABASE IF EXISTS $name WITH (FORCE)"; done
  exit 1
fi
