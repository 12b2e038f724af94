#pragma once
// What this build of the game is: the commit it was made from (with "-dirty" when the tree
// had uncommitted changes; "unknown" outside a git checkout). Recordings carry it, since
// another build may play the same inputs differently.
namespace app {

struct BuildInfo {
  static const char* Version();
};

}  // namespace app
