// The installed game: `cmake --install` into a scratch DESTDIR, then the installed program run
// from another working folder (offscreen, software renderer). The tree is installed for
// /usr but lives in the scratch folder, so every run here also proves that the program finds
// its assets relative to itself, not through a path compiled into it.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string output; // stdout and stderr together
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

Result Shell(const std::string& command) {
    Result r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Pixels as ARGB words; empty when the file is not a picture.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

Picture Load(const fs::path& file) {
    Picture p;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return p;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return p;
    p.width = argb->w;
    p.height = argb->h;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        p.pixels.insert(p.pixels.end(), row, row + argb->w);
    }
    SDL_FreeSurface(argb);
    return p;
}

class InstalledGame : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        scratch = fs::temp_directory_path() /
                  ("arvella-install-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(scratch / "elsewhere");
        const Result install = Shell("DESTDIR=" + Quote((scratch / "root").string()) + " " + Quote(ARVELLA_CMAKE) +
                                   " --install " + Quote(ARVELLA_BUILD_DIR) + " --prefix /usr");
        ASSERT_EQ(install.status, 0) << install.output;
        usr = scratch / "root" / "usr";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(scratch, ec);
    }

    // Runs `program` from the scratch folder's "elsewhere" with a fresh data folder and no
    // asset override unless `assets` is given.
    Result Play(const fs::path& program, const std::string& args, const std::string& assets = {}) {
        const fs::path data = scratch / ("data-" + std::to_string(++runs));
        std::string env = "env -u ARVELLA_ASSETS SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                          "SDL_RENDER_DRIVER=software ASAN_OPTIONS=detect_leaks=0 XDG_DATA_HOME=" +
                          Quote((scratch / "xdg").string());
        if (!assets.empty()) env += " ARVELLA_ASSETS=" + Quote(assets);
        return Shell("cd " + Quote((scratch / "elsewhere").string()) + " && " + env + " " + Quote(program.string()) +
                   " --data-dir " + Quote(data.string()) + " " + args);
    }
    fs::path Installed() const { return usr / "bin" / "arvella"; }
    std::string Version() {
        const Result r = Shell(Quote(Installed().string()) + " --version");
        EXPECT_EQ(r.status, 0) << r.output;
        return r.output.starts_with("arvella ") ? r.output.substr(8, r.output.find('\n') - 8) : std::string();
    }

    fs::path scratch, usr;
    int runs = 0;
};

TEST_F(InstalledGame, PutsEveryPieceWhereTheDesktopLooksForIt) {
    const std::string id = ARVELLA_APP_ID;
    const std::vector<fs::path> pieces = {"bin/arvella", "share/arvella/palette.json", "share/arvella/art/slices.json",
                               "share/arvella/art/ui/panel.svg", "share/applications/arvella.desktop",
                               "share/metainfo/" + id + ".metainfo.xml", "share/icons/hicolor/scalable/apps/arvella.svg",
                               "share/man/man6/arvella.6"};
    for (const fs::path& rel : pieces)
        EXPECT_TRUE(fs::is_regular_file(usr / rel)) << rel;
    // The tools are installed only when asked for.
    EXPECT_FALSE(fs::exists(usr / "bin" / "arvella-sim"));
    EXPECT_FALSE(fs::exists(usr / "bin" / "arvella-gallery"));

    std::istringstream sizes(ARVELLA_ICON_SIZES);
    int count = 0;
    for (std::string size; std::getline(sizes, size, ',');) {
        const fs::path png = usr / "share/icons/hicolor" / (size + "x" + size) / "apps/arvella.png";
        const Picture icon = Load(png);
        EXPECT_EQ(icon.width, std::stoi(size)) << png;
        EXPECT_EQ(icon.height, std::stoi(size)) << png;
        // Drawn, not blank: opaque middle, transparent corner of the rounded square.
        if (!icon.pixels.empty()) {
            const size_t middle = static_cast<size_t>(icon.height / 2) * icon.width + icon.width / 2;
            EXPECT_EQ(icon.pixels[middle] >> 24, 0xFFu) << png;
            EXPECT_EQ(icon.pixels[0] >> 24, 0u) << png;
        }
        ++count;
    }
    EXPECT_EQ(count, 4);

    const std::string man = ReadText(usr / "share/man/man6/arvella.6");
    for (const char* section : {".SH OPTIONS", ".SH CONTROLS", ".SH FILES", ".SH ENVIRONMENT", "ARVELLA_ASSETS"})
        EXPECT_NE(man.find(section), std::string::npos) << section;
}

TEST_F(InstalledGame, DrawsTheHomeScreenFromAnotherFolderWithTheInstalledArt) {
    const Result installed = Play(Installed(), "--seed 7 --screenshot " + Quote((scratch / "home.png").string()) +
                                                   " --after 2.5");
    ASSERT_EQ(installed.status, 0) << installed.output;
    const std::vector<std::string> log = Lines(installed.output);
    ASSERT_FALSE(log.empty());
    const std::string version = Version();
    ASSERT_FALSE(version.empty());
    EXPECT_TRUE(log.front().ends_with("] arvella " + version)) << log.front();
    const std::string artDir = (usr / "share/arvella/art").string();
    EXPECT_NE(installed.output.find("sprites from " + artDir + "\n"), std::string::npos) << installed.output;

    // The same screen drawn by the program of the build tree, from its source assets.
    const Result reference = Play(fs::path(ARVELLA_BUILD_DIR) / "arvella",
                                  "--seed 7 --screenshot " + Quote((scratch / "reference.png").string()) + " --after 2.5");
    ASSERT_EQ(reference.status, 0) << reference.output;

    // `moved` counts the pixels of either picture whose colour has no partner in the other:
    // animations (the wandering demo snake, the chest's countdown) move pixels about, missing
    // or other art changes what there is (measured 0 to 3.4 % of one picture). The shots are
    // taken at a moment of wall-clock time, so a machine loaded by the rest of the suite can
    // catch one of them at another point of the opening; such a pair is taken again.
    const long limit = 720L * 1280L / 10;
    long moved = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) {
            ASSERT_EQ(Play(Installed(), "--seed 7 --screenshot " + Quote((scratch / "home.png").string()) +
                                            " --after 2.5").status, 0);
            ASSERT_EQ(Play(fs::path(ARVELLA_BUILD_DIR) / "arvella",
                           "--seed 7 --screenshot " + Quote((scratch / "reference.png").string()) + " --after 2.5")
                          .status, 0);
        }
        const Picture shot = Load(scratch / "home.png");
        const Picture ref = Load(scratch / "reference.png");
        ASSERT_EQ(shot.width, 720);
        ASSERT_EQ(shot.height, 1280);
        ASSERT_EQ(ref.pixels.size(), shot.pixels.size());
        std::map<uint32_t, long> colours, difference;
        for (size_t i = 0; i < shot.pixels.size(); ++i) {
            ++colours[shot.pixels[i]];
            ++difference[shot.pixels[i]];
            --difference[ref.pixels[i]];
        }
        long commonest = 0;
        moved = 0;
        for (const auto& [colour, n] : colours) commonest = std::max(commonest, n);
        for (const auto& [colour, n] : difference) moved += std::abs(n);
        const long total = static_cast<long>(shot.pixels.size());
        // A drawn screen, not a blank or single-colour one ...
        ASSERT_GT(colours.size(), 1000u);
        ASSERT_LT(commonest, total / 2);
        // ... made of the same colours in the same amounts as the reference.
        if (moved < limit) break;
    }
    EXPECT_LT(moved, limit) << "of " << 720L * 1280L;
}

TEST_F(InstalledGame, EntryAndMetadataPassTheValidatorsAndCarryTheVersion) {
    const std::string id = ARVELLA_APP_ID;
    const fs::path desktop = usr / "share/applications/arvella.desktop";
    const fs::path metainfo = usr / "share/metainfo" / (id + ".metainfo.xml");
    const Result entry = Shell(Quote(ARVELLA_DESKTOP_FILE_VALIDATE) + " " + Quote(desktop.string()));
    EXPECT_EQ(entry.status, 0) << entry.output << "(scripts/install-deps installs desktop-file-utils)";
    EXPECT_EQ(entry.output, "");
    const Result meta = Shell(Quote(ARVELLA_APPSTREAMCLI) + " validate --no-net " + Quote(metainfo.string()));
    EXPECT_EQ(meta.status, 0) << meta.output << "(scripts/install-deps installs appstream)";

    const std::string text = ReadText(desktop);
    EXPECT_NE(text.find("\nCategories=Game;ArcadeGame;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=arvella\n"), std::string::npos) << text;
    const std::string version = Version();
    ASSERT_FALSE(version.empty());
    EXPECT_NE(ReadText(metainfo).find("<release version=\"" + version + "\""), std::string::npos) << version;
}

TEST_F(InstalledGame, AMissingOrIncompleteAssetFolderStopsWithOneErrorNamingIt) {
    const fs::path installedAssets = usr / "share/arvella";
    const fs::path copy = scratch / "partial";
    fs::copy(installedAssets, copy, fs::copy_options::recursive);
    fs::remove(copy / "art/ui/panel.svg");
    struct Case {
        std::string assets; // ARVELLA_ASSETS
        std::string named;  // what the error line must contain
    };
    const std::vector<Case> cases = {
        {(scratch / "nowhere").string(), (scratch / "nowhere").string()},
        {copy.string(), copy.string() + " is incomplete: 1 of"},
        {copy.string(), "art/ui/panel.svg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assets);
        const Result r = Play(Installed(), "--screenshot " + Quote((scratch / "never.png").string()) + " --after 1",
                              c.assets);
        EXPECT_EQ(r.status, 1) << r.output;
        int errors = 0;
        for (const std::string& line : Lines(r.output))
            if (line.find("[error]") != std::string::npos) {
                ++errors;
                EXPECT_NE(line.find(c.named), std::string::npos) << line;
            }
        EXPECT_EQ(errors, 1) << r.output;
        EXPECT_EQ(r.output.find("SdlWindow"), std::string::npos) << "no window is opened: " << r.output;
        EXPECT_FALSE(fs::exists(scratch / "never.png"));
    }
    // Taking a file away from the installed folder itself is caught the same way.
    fs::remove(installedAssets / "palette.json");
    const Result r = Play(Installed(), "--screenshot " + Quote((scratch / "never.png").string()) + " --after 1");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(installedAssets.string() + " is incomplete"), std::string::npos) << r.output;
}

// make install / make uninstall (cmake/InstallTree.cmake) into a prefix whose parents do not
// exist yet: the uninstall takes away every file and folder the install made, and nothing else.
TEST_F(InstalledGame, UninstallRemovesWhatTheInstallMadeAndNothingElse) {
    const fs::path prefix = scratch / "home" / "new" / "prefix";
    fs::create_directories(scratch / "home");
    auto script = [&](const std::string& action) {
        return Shell(Quote(ARVELLA_CMAKE) + " -DACTION=" + action + " -DBUILD_DIR=" + Quote(ARVELLA_BUILD_DIR) +
                     " -DPREFIX=" + Quote(prefix.string()) + " -P " +
                     Quote(ARVELLA_SOURCE_DIR "/cmake/InstallTree.cmake"));
    };
    const Result install = script("install");
    ASSERT_EQ(install.status, 0) << install.output;
    ASSERT_TRUE(fs::is_regular_file(prefix / "bin/arvella"));
    ASSERT_TRUE(fs::is_regular_file(prefix / "share/arvella/install-record.txt"));
    // A second install over the first is fine and changes nothing for the uninstall.
    const Result again = script("install");
    ASSERT_EQ(again.status, 0) << again.output;

    // A record that names a file outside the prefix (edited by hand) must not remove it.
    const fs::path outside = scratch / "home" / "keep.txt";
    std::ofstream(outside) << "mine";
    std::ofstream(prefix / "share/arvella/install-record.txt", std::ios::app) << "file " << outside.string() << "\n";
    const Result uninstall = script("uninstall");
    ASSERT_EQ(uninstall.status, 0) << uninstall.output;
    EXPECT_FALSE(fs::exists(scratch / "home" / "new")) << uninstall.output;
    EXPECT_TRUE(fs::exists(outside));

    // Files the game keeps beside its assets (the data folder when PREFIX is ~/.local) stay,
    // and so does their folder.
    ASSERT_EQ(script("install").status, 0);
    std::ofstream(prefix / "share/arvella/prefs.sqlite3") << "settings";
    ASSERT_EQ(script("uninstall").status, 0);
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/arvella/prefs.sqlite3"));
    EXPECT_FALSE(fs::exists(prefix / "bin"));
    EXPECT_FALSE(fs::exists(prefix / "share/arvella/art"));
    EXPECT_FALSE(fs::exists(prefix / "share/applications"));
    EXPECT_FALSE(fs::exists(prefix / "share/icons"));
}

} // namespace
