# shellcheck shell=bash
# clone_last_commit WHAT DIRECTORY: clones the last commit of the working
# tree's repository into DIRECTORY, so a package is built from what is
# committed and nothing else; says so when uncommitted changes are left
# out. WHAT names the package in the lines it prints.
clone_last_commit() {
  local what=$1 directory=$2
  if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
    echo "note: packaging the last commit $(git rev-parse --short HEAD); uncommitted changes are left out"
  fi
  echo "== $what: cloning $(git rev-parse --short HEAD) into a fresh directory"
  git clone --quiet --no-hardlinks "$PWD" "$directory"
  git -C "$directory" checkout --quiet --detach "$(git rev-parse HEAD)"
}
