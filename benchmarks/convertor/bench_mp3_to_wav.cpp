// Converts a generated 10-minute MP3 to 44100 Hz 16-bit stereo WAV through the convertor
// library (bound by name, as the program binds it) and with `ffmpeg -i in.mp3 out.wav` on the
// same file, best of three runs each, and reports the library's speed as a ratio of ffmpeg's:
// once with the library in this process, and once whole process against whole process (this
// program started again through the shell to convert the file, as the ffmpeg command is).
// Fails (exit 1) when the whole-process ratio is below 0.9.
// Usage: bench_convertor_mp3 [minutes]   (bench_convertor_mp3 --convert IN OUT converts once)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

int Fail(const char* what)
{
    std::fprintf(stderr, "bench_convertor_mp3: %s\n", what);
    return 2;
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

struct Library {
    void* handle = nullptr;
    int32_t (*create)() = nullptr;
    int32_t (*convert)(int16_t, const char*, const char*, int16_t, int32_t, int16_t, int16_t) = nullptr;
    int32_t (*state)(int16_t, int32_t*) = nullptr;
    int32_t (*close)(int16_t) = nullptr;

    bool Load()
    {
        handle = dlopen(VMAUDIO4_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return false;
        create = reinterpret_cast<decltype(create)>(dlsym(handle, "CreateConvertor"));
        convert = reinterpret_cast<decltype(convert)>(dlsym(handle, "ConvertFile"));
        state = reinterpret_cast<decltype(state)>(dlsym(handle, "GetState"));
        close = reinterpret_cast<decltype(close)>(dlsym(handle, "CloseConvertor"));
        return create && convert && state && close;
    }

    // One conversion to its end; true when it succeeded.
    bool Convert(const std::string& in, const std::string& out)
    {
        const auto h = static_cast<int16_t>(create());
        if (h <= 0 || convert(h, in.c_str(), out.c_str(), 0, 44100, 16, 2) != 0)
            return false;
        int32_t s = 1;
        while (state(h, &s) == 0 && s == 1)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        close(h);
        return s == 3;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--convert") {
        Library one;
        if (!one.Load())
            return Fail("the library or one of its exports is missing");
        return one.Convert(argv[2], argv[3]) ? 0 : Fail("the library's conversion failed");
    }
    const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
        return Fail("the ffmpeg command is missing (scripts/install-deps.sh installs it)");

    char pattern[] = "/tmp/bench-convertor-XXXXXX";
    if (!mkdtemp(pattern))
        return Fail("no temporary folder");
    const fs::path dir = pattern;
    const std::string mp3 = (dir / "in.mp3").string();
    const std::string viaFfmpeg = (dir / "ffmpeg.wav").string();
    const std::string viaLibrary = (dir / "library.wav").string();

    // Two tones and a little noise, so the encoder has something to code on both channels.
    const std::string make = "ffmpeg -nostdin -v error -y -f lavfi -i 'aevalsrc=0.4*sin(440*2*PI*t)+0.05*random(0)|"
                             "0.4*sin(660*2*PI*t)+0.05*random(1):s=44100:d=" +
                             std::to_string(minutes * 60) + "' -c:a libmp3lame -b:a 192k '" + mp3 + "'";
    std::printf("making a %d-minute MP3...\n", minutes);
    if (std::system(make.c_str()) != 0)
        return Fail("ffmpeg could not make the MP3");

    Library lib;
    if (!lib.Load())
        return Fail(lib.handle ? "an export is missing" : dlerror());
    const std::string viaProcess = (dir / "process.wav").string();
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string ffmpegCommand = "ffmpeg -nostdin -v error -y -i '" + mp3 + "' '" + viaFfmpeg + "'";
    const std::string processCommand = "'" + self + "' --convert '" + mp3 + "' '" + viaProcess + "'";
    double bestFfmpeg = 1e9;
    double bestLibrary = 1e9;
    double bestProcess = 1e9;
    for (int round = 0; round < 3; ++round) {
        auto start = Clock::now();
        if (std::system(ffmpegCommand.c_str()) != 0)
            return Fail("ffmpeg could not convert the MP3");
        bestFfmpeg = std::min(bestFfmpeg, Seconds(Clock::now() - start));

        start = Clock::now();
        if (!lib.Convert(mp3, viaLibrary))
            return Fail("the library's conversion failed");
        bestLibrary = std::min(bestLibrary, Seconds(Clock::now() - start));

        start = Clock::now();
        if (std::system(processCommand.c_str()) != 0)
            return Fail("the library's conversion in a process of its own failed");
        bestProcess = std::min(bestProcess, Seconds(Clock::now() - start));
    }

    const auto ffmpegBytes = fs::file_size(viaFfmpeg);
    const auto libraryBytes = fs::file_size(viaLibrary);
    const double inProcess = bestFfmpeg / bestLibrary;
    const double ratio = bestFfmpeg / bestProcess;
    std::printf("ffmpeg command:            %.3f s (%ju bytes)\n", bestFfmpeg, static_cast<uintmax_t>(ffmpegBytes));
    std::printf("VMAudio4 in this process:  %.3f s (%ju bytes)\n", bestLibrary, static_cast<uintmax_t>(libraryBytes));
    std::printf("VMAudio4 in a new process: %.3f s (%ju bytes)\n", bestProcess,
                static_cast<uintmax_t>(fs::file_size(viaProcess)));
    std::printf("speed ratio, library in this process / ffmpeg command: %.2fx\n", inProcess);
    std::printf("speed ratio, whole process / whole process: %.2fx, needed at least 0.90x\n", ratio);
    dlclose(lib.handle);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return ratio >= 0.9 ? 0 : 1;
}
