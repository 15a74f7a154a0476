// SHA-1 throughput beside OpenSSL's on the same bytes in memory, identifying a large sparse disc
// image beside hashing its boot file alone (each run reports its ratio as a counter), and the
// time to refuse crafted images that the start-up search may meet, beside a normal one.
#include "gamedata/disc_identify.h"
#include "gamedata/sha1.h"
#include "tests/gamedata/iso_bytes.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

double seconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

fs::path benchDir() {
    fs::path dir = fs::temp_directory_path() / ("kol-disc-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

std::vector<unsigned char> pseudoRandom(size_t size) {
    std::vector<unsigned char> bytes(size);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (unsigned char& b : bytes) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        b = static_cast<unsigned char>(x >> 24);
    }
    return bytes;
}

void save(const fs::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string openSslSha1(const std::vector<unsigned char>& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr)) return {};
    return std::string(reinterpret_cast<const char*>(digest), length);
}

// Fastest of `rounds` runs of `hash`, in seconds.
template <typename Hash> double fastest(int rounds, Hash hash) {
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        double start = seconds();
        benchmark::DoNotOptimize(hash());
        best = std::min(best, seconds() - start);
    }
    return best;
}

// Ours (SHA instructions when the CPU has them), OpenSSL's, and our portable code, alternately
// on the same 256 MiB; the counters are throughputs of the fastest run and the time ratio.
void BM_Sha1BesideOpenSsl(benchmark::State& state) {
    const size_t size = size_t(state.range(0)) << 20;
    const std::vector<unsigned char> bytes = pseudoRandom(size);
    auto ourHash = [&] { return launcher::sha1Hex(bytes.data(), bytes.size()); };
    double ours = 1e9, theirs = 1e9, portable = 1e9;
    for (auto _ : state) {
        ours = std::min(ours, fastest(1, ourHash));
        theirs = std::min(theirs, fastest(1, [&] { return openSslSha1(bytes); }));
        launcher::sha1ForcePortable(true);
        portable = std::min(portable, fastest(1, ourHash));
        launcher::sha1ForcePortable(false);
    }
    state.counters["sha_instructions"] = launcher::sha1HardwareAvailable() ? 1 : 0;
    state.counters["ours_MiBps"] = double(state.range(0)) / ours;
    state.counters["openssl_MiBps"] = double(state.range(0)) / theirs;
    state.counters["portable_MiBps"] = double(state.range(0)) / portable;
    state.counters["ours_vs_openssl_time"] = ours / theirs;
}
BENCHMARK(BM_Sha1BesideOpenSsl)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(5);

// An 8 GiB image (a DVD-sized hole after a few megabytes of real content) with a 4 MiB boot
// executable: identification costs the hash of the boot file plus a small, fixed overhead.
struct SparseImage {
    fs::path dir = benchDir();
    fs::path image = dir / "large.iso";
    std::vector<unsigned char> boot = pseudoRandom(4u << 20);
    std::string digest = launcher::sha1Hex(boot.data(), boot.size());
    bool ready = false;

    SparseImage() {
        fs::create_directories(dir / "src");
        std::ofstream(dir / "src" / "SYSTEM.CNF", std::ios::binary)
            << "BOOT2 = cdrom0:\\SLUS_292.17;1\r\nVER = 1.00\r\nVMODE = NTSC\r\n";
        save(dir / "src" / "SLUS_292.17", boot);
        std::string command = "xorriso -as mkisofs -quiet -o '" + image.string() + "' '" +
                              (dir / "src").string() + "' >/dev/null 2>&1";
        ready = std::system(command.c_str()) == 0;
        if (ready) fs::resize_file(image, 8ull << 30);
    }
    ~SparseImage() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

SparseImage& sparseImage() {
    static SparseImage image;
    return image;
}

void BM_IdentifyLargeSparseImage(benchmark::State& state) {
    SparseImage& image = sparseImage();
    if (!image.ready) {
        state.SkipWithError("xorriso could not build the image");
        return;
    }
    const launcher::SupportedRelease table[] = {
        {"aro", "SLUS_292.17", image.digest.c_str(), "bench release"}};
    double identify = 1e9;
    for (auto _ : state) {
        double start = seconds();
        launcher::DiscCheck check = launcher::identifyDisc(image.image, table);
        identify = std::min(identify, seconds() - start);
        if (!check.ok) state.SkipWithError(check.message.c_str());
    }
    const double alone =
        fastest(20, [&] { return launcher::sha1Hex(image.boot.data(), image.boot.size()); });
    state.counters["image_GiB"] = double(fs::file_size(image.image)) / double(1ull << 30);
    state.counters["identify_ms"] = identify * 1e3;
    state.counters["hash_boot_alone_ms"] = alone * 1e3;
    state.counters["identify_vs_hash_time"] = identify / alone;
}
BENCHMARK(BM_IdentifyLargeSparseImage)->Unit(benchmark::kMillisecond)->Iterations(20);

// Crafted images, each refused as "corrupt directory tree" or as an implausible boot size:
// folders sharing one region of self records (1000 of 8 MiB: 8 GB of walking unbounded, 250
// million records that the record cap did not count), deep 221-byte names
// (a tree of 7^16 folders), eight folders looping back to the root, and a boot file whose
// record claims 4 GiB in an otherwise genuine image. The anchor is the identification of the
// genuine 4 MiB image above.
void BM_RefuseCraftedImage(benchmark::State& state) {
    const fs::path dir = benchDir(), path = dir / "crafted.iso";
    std::string kind;
    switch (state.range(0)) {
    case 0:
        kind = "shared_region";
        isobytes::saveSparse(path, isobytes::sharedRegionTree(1000, 8u << 20, true), 1ull << 30);
        break;
    case 1:
        kind = "deep_names";
        isobytes::saveSparse(path, isobytes::deepNameTree(7), 1ull << 30);
        break;
    case 2: {
        kind = "loop";
        isobytes::Bytes loop = isobytes::blank(20, 18, isobytes::sector);
        size_t at = 18 * isobytes::sector + isobytes::dots(loop, 18 * isobytes::sector, 18, 18);
        for (int i = 0; i < 8; ++i)
            at +=
                isobytes::record(loop, at, "LOOP" + std::to_string(i), 18, isobytes::sector, true);
        isobytes::saveSparse(path, loop, 1ull << 30);
        break;
    }
    default: {
        kind = "boot_4GiB";
        SparseImage& genuine = sparseImage();
        if (!genuine.ready) {
            state.SkipWithError("xorriso could not build the image");
            return;
        }
        isobytes::Bytes head(64 * isobytes::sector);
        std::ifstream(genuine.image, std::ios::binary)
            .read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
        size_t at = isobytes::findRecord(head, isobytes::rootExtent(head),
                                         isobytes::rootLength(head), "SLUS_292.17;1");
        if (at == 0) {
            state.SkipWithError("no boot record");
            return;
        }
        isobytes::putBoth32(head, at + 10, 0xFFFFFFFFu);
        fs::copy_file(genuine.image, path, fs::copy_options::overwrite_existing);
        std::fstream(path, std::ios::binary | std::ios::in | std::ios::out)
            .write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
        break;
    }
    }
    const launcher::SupportedRelease table[] = {{"aro", "SLUS_292.17", "", "bench release"}};
    double refuse = 1e9;
    for (auto _ : state) {
        double start = seconds();
        launcher::DiscCheck check = launcher::identifyDisc(path, table);
        refuse = std::min(refuse, seconds() - start);
        if (check.ok) state.SkipWithError("a crafted image was accepted");
        state.SetLabel(kind + ": " + check.message);
    }
    state.counters["refuse_ms"] = refuse * 1e3;
    std::error_code ignored;
    fs::remove(path, ignored);
}
BENCHMARK(BM_RefuseCraftedImage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
