#pragma once
// The backup program's commands for scheduled and scripted use:
//   create --out ARCHIVE [--title T] [--level fastest|none|default|max] [--max-size BYTES] [PATTERN ...]
//   restore [--to DIR [--full-path]] [--mode all|no-overwrite|newer|existing|existing-newer] ARCHIVE
//   list ARCHIVE
// Exit status 0 on success; otherwise the error's text goes to stderr.

namespace orbalt::backup {

int runCommandLine(int argc, char** argv);

} // namespace orbalt::backup
