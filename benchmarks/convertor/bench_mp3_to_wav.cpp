// Converts a generated 10-minute MP3 to 44100 Hz 16-bit stereo WAV through the convertor
// library (bound by name, as the program binds it) and with `ffmpeg -i in.mp3 out.wav` on the
// same file, best of three runs each, and reports the library's speed as a ratio of ffmpeg's.
// Fails (exit 1) below 0.9. Usage: bench_convertor_mp3 [minutes]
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

} // namespace

int main(int argc, char** argv)
{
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

    void* lib = dlopen(VMAUDIO4_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return Fail(dlerror());
    auto create = reinterpret_cast<int32_t (*)()>(dlsym(lib, "CreateConvertor"));
    auto convert = reinterpret_cast<int32_t (*)(int16_t, const char*, const char*, int16_t, int32_t, int16_t,
                                                int16_t)>(dlsym(lib, "ConvertFile"));
    auto state = reinterpret_cast<int32_t (*)(int16_t, int32_t*)>(dlsym(lib, "GetState"));
    auto close = reinterpret_cast<int32_t (*)(int16_t)>(dlsym(lib, "CloseConvertor"));
    if (!create || !convert || !state || !close)
        return Fail("an export is missing");

    const std::string ffmpegCommand = "ffmpeg -nostdin -v error -y -i '" + mp3 + "' '" + viaFfmpeg + "'";
    double bestFfmpeg = 1e9;
    double bestLibrary = 1e9;
    for (int round = 0; round < 3; ++round) {
        auto start = Clock::now();
        if (std::system(ffmpegCommand.c_str()) != 0)
            return Fail("ffmpeg could not convert the MP3");
        bestFfmpeg = std::min(bestFfmpeg, Seconds(Clock::now() - start));

        start = Clock::now();
        const auto h = static_cast<int16_t>(create());
        if (h <= 0 || convert(h, mp3.c_str(), viaLibrary.c_str(), 0, 44100, 16, 2) != 0)
            return Fail("the library refused the conversion");
        int32_t s = 1;
        while (state(h, &s) == 0 && s == 1)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        const double took = Seconds(Clock::now() - start);
        close(h);
        if (s != 3)
            return Fail("the library's conversion failed");
        bestLibrary = std::min(bestLibrary, took);
    }

    const auto ffmpegBytes = fs::file_size(viaFfmpeg);
    const auto libraryBytes = fs::file_size(viaLibrary);
    const double ratio = bestFfmpeg / bestLibrary;
    std::printf("ffmpeg command: %.3f s (%ju bytes)\n", bestFfmpeg, static_cast<uintmax_t>(ffmpegBytes));
    std::printf("VMAudio4:       %.3f s (%ju bytes)\n", bestLibrary, static_cast<uintmax_t>(libraryBytes));
    std::printf("speed ratio (library / ffmpeg): %.2fx, needed at least 0.90x\n", ratio);
    dlclose(lib);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return ratio >= 0.9 ? 0 : 1;
}
