#pragma once
// The backup program's commands for scheduled and scripted use:
//   create --out ARCHIVE [--title T] [--level fastest|none|default|max] [--max-size BYTES] [PATTERN ...]
//   restore [--to DIR [--full-path]] [--mode all|no-overwrite|newer|existing|existing-newer] ARCHIVE
//   list ARCHIVE
// Without --to, a restore writes only inside the data root. `list` prints the entries the
// archive holds, one a line: name, date and size separated by tabs, control characters of a
// name shown as \xHH.
// Exit status 0 on success; otherwise the error's text goes to stderr (restore and list: exit 2).

namespace orbalt::backup {

int runCommandLine(int argc, char** argv);

} // namespace orbalt::backup
