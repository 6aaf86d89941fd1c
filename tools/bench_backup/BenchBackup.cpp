// Backup throughput, run by hand: builds a data tree of some 300 MB (database pages, text,
// scans, many small files) in a temporary folder and times the archive engine at its fastest
// level against gzip -1 and pigz -1 -p 2 over the same tree (tar into them). Reports MiB/s of
// source read, compressed size and peak memory. Tools that are missing are skipped.
//
//   bench_backup [--size-mb N] [--runs N] [--dir PARENT] [--keep]
//
// Each measurement is repeated (3 runs by default) and the fastest kept: the machine may be
// busy with other work.

#include "BackupFile.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using orbalt::backup::TBackupFile;
using orbalt::backup::TCompressionLevel;

namespace {

struct Rng {
    uint64_t s;
    uint64_t next()
    {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint32_t below(uint32_t n) { return uint32_t(next() % n); }
};

char const* const kWords[] = {"Cash", "Sales", "Purchase", "Stores", "Branch", "Master", "Credit", "Debit", "Vendor",
                              "Client", "Invoice", "Return", "Damaged", "Reserved", "Opening", "Balance", "Transfer",
                              "Main store", "Al Noor Trading", "Riyadh", "Cairo", "Dubai"};

// A page of table rows as a database keeps them: numbers, names, dates, and free space.
void databasePage(Rng& r, std::string& out, uint64_t& row)
{
    size_t const start = out.size();
    size_t const used = 2048 + r.below(1900);
    char line[160];
    while (out.size() - start < used) {
        int n = std::snprintf(line, sizeof line, "%" PRIu64 "|1%03u|%s|%u.%03u|2024-%02u-%02u|%s|", row++, r.below(999),
                              kWords[r.below(std::size(kWords))], r.below(100000), r.below(1000), 1 + r.below(12),
                              1 + r.below(28), kWords[r.below(std::size(kWords))]);
        out.append(line, size_t(n));
    }
    out.resize(start + 4096, '\0');
}

void text(Rng& r, std::string& out, size_t n)
{
    while (out.size() < n) {
        out += kWords[r.below(std::size(kWords))];
        out += r.below(12) == 0 ? '\n' : ' ';
    }
    out.resize(n);
}

void noise(Rng& r, std::string& out, size_t n)
{
    out.resize(n);
    for (size_t i = 0; i + 8 <= n; i += 8) {
        uint64_t v = r.next();
        std::memcpy(&out[i], &v, 8);
    }
}

// Bytes of a small alphabet: shrinks a little, like already packed data.
void lowEntropy(Rng& r, std::string& out, size_t n)
{
    out.resize(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = char(r.below(23) * 11);
}

void writeFile(fs::path const& path, std::string const& data)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(data.data(), std::streamsize(data.size()));
}

// Returns the bytes written.
uint64_t makeTree(fs::path const& root, uint64_t targetBytes)
{
    Rng r{42};
    uint64_t total = 0, row = 1;
    std::string buf;
    auto put = [&](fs::path const& rel, size_t size, int kind) {
        buf.clear();
        switch (kind) {
        case 0:
            while (buf.size() < size)
                databasePage(r, buf, row);
            buf.resize(size);
            break;
        case 1: text(r, buf, size); break;
        case 2: noise(r, buf, size); break;
        default: lowEntropy(r, buf, size); break;
        }
        writeFile(root / rel, buf);
        total += size;
    };
    // Year databases of several companies: most of the bytes.
    for (int c = 1; c <= 6 && total < targetBytes * 55 / 100; ++c)
        put("C" + std::to_string(c) + "/2024/year.db", (20 + r.below(16)) << 20, 0);
    put("master.db", 3 << 20, 0);
    // Scans and attachments that do not shrink, and packed exports.
    for (int i = 0; i < 8 && total < targetBytes * 75 / 100; ++i)
        put("Attachments/scan" + std::to_string(i) + ".jpg", (3 + r.below(6)) << 20, 2);
    for (int i = 0; i < 5 && total < targetBytes * 85 / 100; ++i)
        put("Exports/export" + std::to_string(i) + ".dat", (2 + r.below(4)) << 20, 3);
    // Many small reports and documents.
    for (int i = 0; total < targetBytes; ++i)
        put("SqlFiles/" + std::to_string(i % 40) + "/report" + std::to_string(i) + ".txt", 4096 + r.below(60000), 1);
    writeFile(root / "EmptyData/empty.txt", "");
    return total;
}

struct Result {
    double seconds = 0;
    double cpuSeconds = 0;
    uint64_t compressed = 0;
    long maxRssKb = 0;
    bool ran = false;
};

uint64_t sizeOfFiles(fs::path const& first)
{
    uint64_t total = 0;
    for (int v = 1;; ++v) {
        fs::path p = v == 1 ? first : fs::path(first).replace_extension(std::to_string(1000 + v).substr(1));
        if (!fs::exists(p))
            return total;
        total += fs::file_size(p);
    }
}

template <class Fn>
Result measureOnce(Fn fn)
{
    auto const start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0)
        _exit(fn() ? 0 : 1);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Result res;
    res.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    res.maxRssKb = usage.ru_maxrss;
    res.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    res.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return res;
}

int g_runs = 3;

// Runs fn in a child process so its peak memory is its own; the fastest of g_runs runs.
template <class Fn>
Result measure(Fn fn)
{
    Result best;
    for (int run = 0; run < g_runs; ++run) {
        Result r = measureOnce(fn);
        if (!best.ran || (r.ran && r.seconds < best.seconds))
            best = r;
    }
    return best;
}

bool haveTool(char const* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

void report(char const* name, Result const& r, uint64_t source)
{
    double const mib = double(source) / (1 << 20);
    if (!r.ran) {
        std::printf("%-28s %s\n", name, "skipped or failed");
        return;
    }
    std::printf("%-28s %8.2f %8.2f %9.1f %14.1f %7.1f%% %10.1f\n", name, r.seconds, r.cpuSeconds, mib / r.seconds,
                double(r.compressed) / (1 << 20), 100.0 * double(r.compressed) / double(source), double(r.maxRssKb) / 1024);
}

} // namespace

int main(int argc, char** argv)
{
    uint64_t sizeMb = 300;
    fs::path parent = fs::temp_directory_path();
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--size-mb" && i + 1 < argc)
            sizeMb = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--dir" && i + 1 < argc)
            parent = argv[++i];
        else if (a == "--runs" && i + 1 < argc)
            g_runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--keep")
            keep = true;
        else {
            std::fprintf(stderr, "usage: bench_backup [--size-mb N] [--runs N] [--dir PARENT] [--keep]\n");
            return 2;
        }
    }
    std::string tmpl = (parent / "orbalt-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    fs::path const work = tmpl;
    fs::path const tree = work / "Data";
    uint64_t const source = makeTree(tree, sizeMb << 20);
    size_t files = 0;
    for (auto const& e : fs::recursive_directory_iterator(tree))
        files += e.is_regular_file();
    // Every run reads from the page cache, so they compare compression, not the disk.
    std::system(("tar -cf - -C '" + tree.string() + "' . > /dev/null").c_str());
    std::printf("tree: %.1f MiB in %zu files, %u cores\n\n", double(source) / (1 << 20), files,
                std::thread::hardware_concurrency());
    std::printf("%-28s %8s %8s %9s %14s %8s %10s\n", "", "seconds", "cpu s", "MiB/s", "compressed MiB", "ratio", "peak MiB");

    auto engineRun = [&](char const* name, int threads, TCompressionLevel level) {
        fs::path const archive = work / (std::string("engine") + std::to_string(threads) + ".bck");
        Result r = measure([&] {
            TBackupFile engine;
            engine.SaveFileID = true;
            engine.SetArchiveFlag = false;
            engine.CompressionLevel = level;
            engine.Threads = threads;
            return engine.Backup({(tree / "*.* /s").string()}, archive.string());
        });
        r.compressed = sizeOfFiles(archive);
        report(name, r, source);
        fs::remove(archive);
    };
    engineRun("orbalt clFastest, 2 threads", 2, TCompressionLevel::clFastest);
    engineRun("orbalt clFastest, 1 thread", 1, TCompressionLevel::clFastest);

    auto shellRun = [&](char const* name, char const* tool, std::string const& compressor) {
        fs::path const out = work / "tool.tar.gz";
        Result r;
        if (haveTool(tool)) {
            std::string const cmd = "tar -cf - -C '" + tree.string() + "' . | " + compressor + " > '" + out.string() + "'";
            r = measure([&] { return std::system(cmd.c_str()) == 0; });
            r.compressed = fs::exists(out) ? fs::file_size(out) : 0;
        }
        report(name, r, source);
        fs::remove(out);
    };
    shellRun("tar | gzip -1", "gzip", "gzip -1");
    shellRun("tar | pigz -1 -p 2", "pigz", "pigz -1 -p 2");

    if (keep)
        std::printf("\ntree kept in %s\n", tree.c_str());
    else
        fs::remove_all(work);
    return 0;
}
