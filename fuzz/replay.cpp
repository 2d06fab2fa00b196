// A fuzz target's entry run over given files and folders, without libFuzzer:
// the suite replays every corpus this way with the compiler it is built with,
// so a stored input that crashes a parser fails the suite. The empty input
// comes first, as libFuzzer runs it too. The fuzz build's single pass under
// the sanitizers runs the same way, with QRV_FUZZ_TIMEOUT seconds per input
// as libFuzzer's -timeout: an input that takes longer ends the run by its
// alarm, the last name printed being that input's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n);

#ifdef QRV_FUZZ_TUTTI
// The ordinary build's replay holds every target: the first argument names
// the one to run (fuzz/CMakeLists.txt); false for a name it does not hold.
bool qrvFuzzScegli(const char* nome);
#endif

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    int primo = 1;
#ifdef QRV_FUZZ_TUTTI
    if (argc < 2 || !qrvFuzzScegli(argv[1])) {
        std::fprintf(stderr, "usage: %s <fuzz target> <files or folders...>%s%s\n", argv[0],
                     argc < 2 ? "" : "\nno fuzz target named ", argc < 2 ? "" : argv[1]);
        return 2;
    }
    primo = 2;
#endif
    std::vector<fs::path> file;
    for (int i = primo; i < argc; ++i) {
        const fs::path p(argv[i]);
        if (fs::is_directory(p)) {
            for (const fs::directory_entry& e : fs::directory_iterator(p))
                if (e.is_regular_file())
                    file.push_back(e.path());
        } else if (fs::is_regular_file(p)) {
            file.push_back(p);
        } else {
            std::fprintf(stderr, "%s: not a file or folder\n", argv[i]);
            return 2;
        }
    }
    if (file.empty()) {
        std::fprintf(stderr, "no inputs given\n");
        return 2;
    }
    std::sort(file.begin(), file.end());
    const char* limite = std::getenv("QRV_FUZZ_TIMEOUT");
    const unsigned secondi = limite ? static_cast<unsigned>(std::strtoul(limite, nullptr, 10)) : 0;

    LLVMFuzzerTestOneInput(nullptr, 0);
    for (const fs::path& p : file) {
        std::ifstream in(p, std::ios::binary);
        const std::string dati((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::printf("%s (%zu bytes)\n", p.c_str(), dati.size());
        std::fflush(stdout);
        alarm(secondi);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(dati.data()), dati.size());
        alarm(0);
    }
    std::printf("%zu inputs, no crash\n", file.size());
    return 0;
}
