#!/usr/bin/env bash
# Installs the browser tests' npm packages (playwright-core and puppeteer-core, exactly as the lock
# pins them) into DIR; nothing is asked of the registry again while DIR holds the install of the same
# lock. Install scripts are not run: no package may download a browser (the system's Chromium,
# Firefox and WebKit are used).
#
#   tests/web/install.sh DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=${1:?usage: install.sh DIR}
mkdir -p "$dir"
if [ -f "$dir/node_modules/playwright-core/package.json" ] && [ -f "$dir/node_modules/puppeteer-core/package.json" ] &&
  cmp -s "$here/package-lock.json" "$dir/package-lock.json"; then
  echo "install.sh: the browser drivers are already installed in $dir"
  exit 0
fi
cp "$here/package.json" "$here/package-lock.json" "$dir/"
cd "$dir"
npm ci --no-audit --no-fund --ignore-scripts
