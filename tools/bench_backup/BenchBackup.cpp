// Backup speed against pigz, run by hand. Builds (or reuses) a data tree like an office's: one
// year database of some 165 MB, about 5,000 small documentation files and shared libraries, some
// 350 MB in all; then times, in alternating rounds on the same warm tree:
//   orbalt   `backup create --level fastest` (the program, as an office runs it)
//   1 thread the same with `--threads 1`
//   pigz     `tar -cf - TREE | pigz -1 -p 2 > out`
// and prints wall and CPU seconds of each round, their medians, archive sizes, peak memory and the
// load average. The machine may be busy with other work: rounds alternate and medians compare.
//
//   bench_backup [--dir DIR] [--rounds N] [--program PATH] [--rebuild]
//
// DIR (default: the temporary folder's orbalt-bench-backup) keeps the tree for the next run.

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kDatabaseBytes = 165ull << 20;
constexpr uint64_t kTreeBytes = 350ull << 20;
constexpr size_t kDocFiles = 5000;
constexpr uintmax_t kLargestDoc = 128 << 10;

bool exec(sqlite3* db, std::string const& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "sqlite: %s\n", error ? error : "?");
    sqlite3_free(error);
    return false;
}

// A year's journal: vouchers of a few lines, with the indexes a ledger reads by.
bool makeYearDatabase(fs::path const& path)
{
    fs::create_directories(path.parent_path());
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK
        && exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                    "CREATE TABLE GlTrData (Id INTEGER PRIMARY KEY, VoucherNo INTEGER, LineNo INTEGER,"
                    " TrDate TEXT, AccNo TEXT, CostCentre TEXT, Description TEXT, Debit INTEGER, Credit INTEGER,"
                    " UserName TEXT);"
                    "CREATE INDEX GlTrAcc ON GlTrData (AccNo, TrDate);"
                    "CREATE INDEX GlTrVoucher ON GlTrData (VoucherNo, LineNo);");
    int64_t next = 1;
    while (ok && fs::file_size(path) < kDatabaseBytes) {
        int64_t const from = next, to = next + 100000;
        ok = exec(db, "BEGIN; WITH RECURSIVE n(i) AS (SELECT " + std::to_string(from) + " UNION ALL SELECT i + 1 FROM n"
                      " WHERE i < " + std::to_string(to - 1) + ")"
                      " INSERT INTO GlTrData SELECT i, i / 4, i % 4 + 1,"
                      " printf('2024-%02d-%02d', i % 12 + 1, i % 28 + 1), printf('1%03d%04d', i % 97, i * 7919 % 3001),"
                      " printf('CC%02d', i % 17),"
                      " substr('Sales of goods to Al Noor Trading, Riyadh branch; Purchase of stores, Cairo; '"
                      "  || 'Transfer to main store; Damaged items returned by the client; Opening balance', i % 60 + 1,"
                      "  20 + i % 50),"
                      " CASE WHEN i % 2 = 0 THEN i * 104729 % 10000000 ELSE 0 END,"
                      " CASE WHEN i % 2 = 1 THEN i * 104723 % 10000000 ELSE 0 END,"
                      " CASE i % 3 WHEN 0 THEN 'owner' WHEN 1 THEN 'cashier' ELSE 'accountant' END"
                      " FROM n; COMMIT;");
        next = to;
    }
    // Year databases keep a write-ahead log on a local disk.
    ok = ok && exec(db, "PRAGMA journal_mode=WAL");
    sqlite3_close(db);
    return ok;
}

// The first files of `from` (in name order) that pass `take`, copied below `to` with their
// relative paths, until `enough` says so. Returns the bytes copied.
template <class Take, class Enough>
uint64_t copyFiles(fs::path const& from, fs::path const& to, Take take, Enough enough)
{
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(from, fs::directory_options::skip_permission_denied);
         it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file() && !it->is_symlink() && take(*it))
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    uint64_t bytes = 0;
    size_t count = 0;
    for (auto const& f : files) {
        if (enough(count, bytes))
            break;
        fs::path const target = to / fs::relative(f, from);
        fs::create_directories(target.parent_path());
        std::error_code ec;
        if (fs::copy_file(f, target, fs::copy_options::overwrite_existing, ec))
            bytes += fs::file_size(target), ++count;
    }
    return bytes;
}

bool makeTree(fs::path const& tree)
{
    fs::remove_all(tree);
    std::printf("building the tree in %s ...\n", tree.c_str());
    std::fflush(stdout);
    if (!makeYearDatabase(tree / "C1/2024/year.db"))
        return false;
    uint64_t total = fs::file_size(tree / "C1/2024/year.db");
    total += copyFiles(
        "/usr/share/doc", tree / "Doc", [](fs::directory_entry const& e) { return e.file_size() <= kLargestDoc; },
        [](size_t count, uint64_t) { return count >= kDocFiles; });
    copyFiles(
        "/usr/lib/x86_64-linux-gnu", tree / "Lib",
        [](fs::directory_entry const& e) { return e.path().filename().string().find(".so") != std::string::npos; },
        [&](size_t, uint64_t bytes) { return total + bytes >= kTreeBytes; });
    std::ofstream(tree.parent_path() / "tree.complete") << "1\n";
    return true;
}

struct Run {
    double wall = 0, cpu = 0, peakMib = 0;
    bool ok = false;
};

// Runs argv (with ORBALT_DATA_ROOT set) and times it; CPU is the child's and all it waited for.
Run timed(std::vector<std::string> const& argv, fs::path const& dataRoot)
{
    auto const start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("ORBALT_DATA_ROOT", dataRoot.c_str(), 1);
        if (FILE* null = std::fopen("/dev/null", "w"))
            dup2(fileno(null), STDOUT_FILENO);
        std::vector<char*> args;
        for (auto const& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run r;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    r.peakMib = double(usage.ru_maxrss) / 1024;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

std::string readAll(fs::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The archives of two runs are the same bytes but for the file list's own date stamp.
bool sameArchive(fs::path const& a, fs::path const& b)
{
    std::string x = readAll(a), y = readAll(b);
    size_t const at = x.find("FILE:LIST");
    if (at == std::string::npos || x.size() != y.size() || at + 13 > x.size())
        return false;
    std::memset(&x[at + 9], 0, 4);
    std::memset(&y[at + 9], 0, 4);
    return x == y;
}

} // namespace

int main(int argc, char** argv)
{
    fs::path dir = fs::temp_directory_path() / "orbalt-bench-backup";
    std::string program = BACKUP_PROGRAM;
    int rounds = 5;
    bool rebuild = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--dir" && i + 1 < argc)
            dir = argv[++i];
        else if (a == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--program" && i + 1 < argc)
            program = argv[++i];
        else if (a == "--rebuild")
            rebuild = true;
        else {
            std::fprintf(stderr, "usage: bench_backup [--dir DIR] [--rounds N] [--program PATH] [--rebuild]\n");
            return 2;
        }
    }
    fs::path const tree = dir / "Data";
    fs::path const out = dir / "out";
    if ((rebuild || !fs::exists(dir / "tree.complete")) && !makeTree(tree)) {
        std::fprintf(stderr, "cannot build the tree\n");
        return 1;
    }
    fs::create_directories(out);
    uint64_t bytes = 0;
    size_t files = 0;
    for (auto const& e : fs::recursive_directory_iterator(tree))
        if (e.is_regular_file())
            bytes += e.file_size(), ++files;
    // Every run reads from the page cache, so they compare compression, not the disk.
    std::system(("tar -cf - -C '" + tree.string() + "' . > /dev/null").c_str());
    std::printf("tree: %.1f MiB in %zu files (database %.1f MiB), %u cores, %d rounds\n", double(bytes) / (1 << 20),
                files, double(fs::file_size(tree / "C1/2024/year.db")) / (1 << 20), std::thread::hardware_concurrency(),
                rounds);
    std::printf("load average before: %s\n\n", loadAverage().c_str());

    struct Contender {
        char const* name;
        std::vector<std::string> argv;
        fs::path output;
        std::vector<double> wall, cpu, peak;
        uint64_t size = 0;
    };
    std::string const pigz = "tar -cf - -C '" + tree.string() + "' . | pigz -1 -p 2 > '" + (out / "tree.tar.gz").string() + "'";
    std::vector<Contender> all = {
        {"orbalt", {program, "create", "--out", (out / "orbalt.bck").string(), "--level", "fastest"}, out / "orbalt.bck"},
        {"orbalt 1 thread",
         {program, "create", "--out", (out / "single.bck").string(), "--level", "fastest", "--threads", "1"},
         out / "single.bck"},
        {"tar | pigz -1 -p 2", {"/bin/sh", "-c", pigz}, out / "tree.tar.gz"},
    };

    std::printf("%-6s %-20s %8s %8s\n", "round", "", "wall s", "cpu s");
    bool identical = true;
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < all.size(); ++k) {
            Contender& c = all[(k + size_t(round)) % all.size()];   // each goes first in turn
            Run r = timed(c.argv, tree);
            if (!r.ok) {
                std::fprintf(stderr, "%s failed\n", c.name);
                return 1;
            }
            c.wall.push_back(r.wall);
            c.cpu.push_back(r.cpu);
            c.peak.push_back(r.peakMib);
            c.size = fs::file_size(c.output);
            std::printf("%-6d %-20s %8.2f %8.2f\n", round + 1, c.name, r.wall, r.cpu);
        }
        identical = identical && sameArchive(all[0].output, all[1].output);
        for (auto const& c : all)
            fs::remove(c.output);
    }

    std::printf("\nload average after: %s\n\n", loadAverage().c_str());
    std::printf("%-20s %13s %12s %8s %14s %12s\n", "median", "wall s", "cpu s", "MiB/s", "output MiB", "peak MiB");
    for (auto const& c : all)
        std::printf("%-20s %13.2f %12.2f %8.1f %14.1f %12.1f\n", c.name, median(c.wall), median(c.cpu),
                    double(bytes) / (1 << 20) / median(c.wall), double(c.size) / (1 << 20), median(c.peak));
    double const ratio = median(all[0].wall) / median(all[2].wall);
    std::printf("\norbalt / pigz wall time: %.2f (%s)\n", ratio, ratio <= 1.0 ? "at least as fast" : "slower");
    std::printf("orbalt and 1-thread archives %s\n", identical ? "identical" : "DIFFER");
    return identical ? 0 : 1;
}
