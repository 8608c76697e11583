#!/usr/bin/env bash
# The browser tests: builds the web target, then drives it in headless Chromium at a phone's size
# (tests/web/run.mjs). Natively it needs the desktop build (build/trailscope, made first by the test
# command; scripts/web-node-check.sh --build compares it with the web build under node), which
# computes what the browser computes: the replay and save checks compare the browser's summaries
# with its own.
#   bash scripts/web-test.sh [run.mjs options: --only NAME, --shots DIR ...]
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
missing=()
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
[ -x /usr/bin/chromium ] || missing+=(chromium)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -f scripts/web-build.sh ]; then
  echo "web tests: scripts/web-build.sh is missing from this tree, so there is no web build to test" >&2
  exit 2
fi
bash scripts/web-build.sh
bash web/stage.sh build-web/web

# puppeteer-core from the committed lock file; again only when the lock changed.
stamp=tests/web/node_modules/.lock-sha256
want="$(sha256sum tests/web/package-lock.json | cut -d' ' -f1)"
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  echo "$want" > "$stamp"
fi
rc=0
JOBS="${JOBS:-6}" bash scripts/web-node-check.sh --build || rc=1
node --test tests/web/ || rc=1
node tests/web/run.mjs "$@" || rc=1
exit $rc
