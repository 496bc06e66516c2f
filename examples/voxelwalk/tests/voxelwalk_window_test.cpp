// voxelwalk as a player sees it: 30 frames in the sdl plug-in's window (ctest runs it under
// xvfb-run) in both modes, the last frame's PNG read back with libpng: the top rows show the
// sky, the bottom centre the ground. After two digs by keys sent to the window, each face near
// the view shows its own material and light at its four quadrants, as the world's ray cast from
// the same camera says. The PNGs are kept under the build's test_artifacts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <numeric>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "voxel/voxel_world_model.h"
#include "voxelwalk_hills.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct cShot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

std::optional<cShot> read_shot(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    cShot shot{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    shot.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr)) return {};
    return shot;
}

// The program's sky (and fog) colour, 0.55 0.72 0.92.
bool sky(const unsigned char* p) { return std::abs(p[0] - 140) < 12 && std::abs(p[1] - 184) < 12 && std::abs(p[2] - 235) < 12; }
// Grass and dirt, lit or fogged a little: never as blue as green, unlike the sky.
bool ground(const unsigned char* p) { return p[2] < p[1] && !sky(p); }

// The program beside the run tree's plug-ins and data, in a folder of its own.
fs::path program_tree(const fs::path& folder) {
    const fs::path run = fs::path(VOXELWALK_PROGRAM).parent_path();
    fs::remove_all(folder);
    fs::create_directories(folder / "data" / "voxelwalk");
    fs::copy_file(VOXELWALK_PROGRAM, folder / "voxelwalk");
    fs::create_directory_symlink(run / "plugin", folder / "plugin");
    fs::create_directory_symlink(run / "data" / "+ivra", folder / "data" / "+ivra");
    fs::copy_file(run / "data" / "voxelwalk" / "defaults.dov", folder / "data" / "voxelwalk" / "defaults.dov");
    return folder / "voxelwalk";
}

// The exit code of the run, bounded by timeout(1).
int run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"timeout", "60"});
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "timeout", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class VoxelwalkWindow : public ::testing::TestWithParam<const char*> {};

TEST_P(VoxelwalkWindow, TheTopRowsShowTheSkyAndTheBottomCentreTheGround) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display: run under xvfb-run";
    const std::string mode = GetParam();
    const fs::path artifacts = fs::path(IVRA_TEST_ARTIFACT_DIR) / "voxelwalk";
    const fs::path shot = artifacts / ("voxelwalk-" + mode + ".png");
    const fs::path program = program_tree(fs::temp_directory_path() / ("voxelwalk_window_" + mode + "_" +
                                                                        std::to_string(::getpid())));
    fs::create_directories(artifacts);
    fs::remove(shot);
    std::vector<std::string> arguments{program.string(), "--prefermodules", "sdl", "--frames", "30", "--resolution",
                                       "320", "240", "--screenshot", shot.string()};
    if (mode == "terrain") arguments.push_back("--terrain");
    const int code = run(arguments);
    fs::remove_all(program.parent_path());
    ASSERT_EQ(code, 0);
    const auto pixels = read_shot(shot);
    ASSERT_TRUE(pixels) << shot;
    ASSERT_EQ(pixels->width, 320);
    ASSERT_EQ(pixels->height, 240);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 320; x += 4) ASSERT_TRUE(sky(pixels->at(x, y))) << "top row pixel " << x << " " << y;
    for (int y = 220; y < 236; y += 2)
        for (int x = 150; x < 170; x += 2) ASSERT_TRUE(ground(pixels->at(x, y))) << "bottom pixel " << x << " " << y;
}

INSTANTIATE_TEST_SUITE_P(Modes, VoxelwalkWindow, ::testing::Values("voxels", "terrain"));

using tVec = Ivra::cVector3D<double>;

// The program's camera: its eye, its axes (as voxelwalk's view orientation at a heading) and its
// 45 degree lens.
struct cFacesCamera {
    tVec eye, right, up, back;
    int width, height;
    double lens = 1 / std::tan(22.5 * M_PI / 180);

    cFacesCamera(const tVec& feet, int w, int h, double yaw = 0) : eye(feet + tVec(0, 1.5, 0)), width(w), height(h) {
        const double pitch = -0.25, cy = std::cos(yaw), sy = std::sin(yaw);
        const double cp = std::cos(pitch), sp = std::sin(pitch);
        right = tVec(cy, 0, sy);
        back = tVec(-sy * cp, -sp, cy * cp);
        up = tVec(-sp * sy, cp, sp * cy);
    }
    // The ray through a pixel's centre.
    tVec ray(int x, int y) const {
        const double aspect = double(width) / height;
        const double nx = (x + 0.5) / width * 2 - 1, ny = 1 - (y + 0.5) / height * 2;
        const tVec d = right * (nx * aspect / lens) + up * (ny / lens) - back;
        return d / d.magnitude();
    }
    // The pixel a point falls on, if before the eye and on screen.
    std::optional<std::array<int, 2>> pixel(const tVec& at) const {
        const tVec r = at - eye;
        const double depth = -r.dot(back);
        if (depth < 0.1) return {};
        const double nx = r.dot(right) / depth * lens / (double(width) / height), ny = r.dot(up) / depth * lens;
        const int x = int(std::floor((nx + 1) / 2 * width)), y = int(std::floor((1 - ny) / 2 * height));
        if (x < 1 || y < 1 || x >= width - 1 || y >= height - 1) return {};
        return std::array<int, 2>{x, y};
    }
};

// A face: its voxel (global) and its outward normal.
struct cFace {
    Ivra::cVector3D<long long> voxel;
    Ivra::cVector3D<long long> normal;
    bool operator==(const cFace&) const = default;
};

// The world the program walks (seed 1), with the edits it logged, for its own ray cast.
class cFacesWorld {
public:
    explicit cFacesWorld(const std::vector<Ivra::cVector3D<long long>>& dug) {
        Ivra::Ruvo::crVoxelWorldSettings settings;
        settings.interpreter = std::make_shared<voxelwalk::cInterpreter>();
        settings.generator = std::make_shared<voxelwalk::cGenerator>(std::make_shared<voxelwalk::cHills>(1));
        settings.layers = 2;
        settings.max_pending_loads = 1000;
        settings.generate_meshes = false;
        _world = std::make_shared<Ivra::Ruvo::crVoxelWorldModel>(nullptr, 0, settings, nullptr);
        _world->request_chunks_around({0, 0, 0}, 2, true);
        _world->update(0);
        for (const auto& voxel : dug) _world->edit_voxel(centre(voxel), voxelwalk::make_voxel(voxelwalk::MATERIAL_NONE));
    }
    // Global voxel v spans world v - 8 .. v - 7 on each axis.
    static tVec centre(const Ivra::cVector3D<long long>& v) { return tVec(v.x - 7.5, v.y - 7.5, v.z - 7.5); }
    voxelwalk::eMaterial material(const Ivra::cVector3D<long long>& v) const {
        Ivra::Ruvo::crVoxel voxel;
        return _world->get_voxel_at(centre(v), voxel) ? voxelwalk::material_of(voxel) : voxelwalk::MATERIAL_NONE;
    }
    // The face the ray from the eye first meets.
    std::optional<cFace> hit(const tVec& eye, const tVec& direction) const {
        const Ivra::cRaycastResult hit = _world->raycast(Ivra::cRay(eye, direction, 60));
        if (!hit.hit) return {};
        const Ivra::cVector3D<long long> n(std::llround(hit.normal.x), std::llround(hit.normal.y),
                                           std::llround(hit.normal.z));
        return cFace{_world->world_to_voxel(hit.point - hit.normal * 0.5), n};
    }

private:
    std::shared_ptr<Ivra::Ruvo::crVoxelWorldModel> _world;
};

// A face's tile: grass on top of grass, dirt on its sides, as the interpreter draws it.
std::array<double, 3> face_tile(voxelwalk::eMaterial material, const cFace& face) {
    if (material == voxelwalk::MATERIAL_STONE) return {0.52, 0.52, 0.55};
    if (material == voxelwalk::MATERIAL_GRASS && face.normal.y > 0) return {0.30, 0.62, 0.22};
    return {0.50, 0.34, 0.20};
}

// How bright a pixel shows the tile, if it shows the tile at all: lighting and the texels'
// shade scale its three channels alike (the sun's blue a little less).
std::optional<double> shade_of(const unsigned char* p, const std::array<double, 3>& tile) {
    std::array<double, 3> ratio{};
    for (int c = 0; c < 3; ++c) ratio[c] = p[c] / (tile[c] * 255);
    const double shade = (ratio[0] + ratio[1] + ratio[2]) / 3;
    for (const double r : ratio)
        if (std::abs(r - shade) > 0.12 * shade) return {};
    return shade;
}

// x_display.py (XTEST) on the test's display: its exit code.
int x_display(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"python3", X_DISPLAY_SCRIPT});
    return run(arguments);
}

bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(50)))
        if (done()) return true;
    return false;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<Ivra::cVector3D<long long>> logged_digs(const std::string& log) {
    std::vector<Ivra::cVector3D<long long>> dug;
    const std::regex line("dug voxel (-?\\d+) (-?\\d+) (-?\\d+)");
    for (std::sregex_iterator m(log.begin(), log.end(), line), end; m != end; ++m)
        dug.emplace_back(std::stoll((*m)[1]), std::stoll((*m)[2]), std::stoll((*m)[3]));
    return dug;
}

// The program in the window, its log in a file: the keys, a second for the chunks' new meshes,
// then Escape, which ends the run with the last frame's PNG.
struct cDugRun {
    std::string log;
    int code = -1;
};

cDugRun run_in_window(const fs::path& program, const fs::path& shot,
                      const std::function<void(const fs::path& log)>& keys) {
    const fs::path log = program.parent_path() / "log";
    std::vector<std::string> arguments{"timeout",   "60",       program.string(), "--prefermodules", "sdl",
                                       "--resolution", "320",   "240",            "--screenshot",    shot.string()};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const bool spawned = posix_spawnp(&child, "timeout", &files, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&files);
    cDugRun result;
    if (!spawned) return result;
    if (eventually([] { return x_display({"window", "ivraquen"}) == 0; })) keys(log);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    x_display({"key", "Escape", "down"});
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) result.code = WEXITSTATUS(status);
    x_display({"key", "Escape", "up"});
    result.log = read_text(log);
    return result;
}

TEST(VoxelwalkWindowFaces, AfterTwoDigsEachFaceNearTheViewShowsAtItsFourQuadrants) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display: run under xvfb-run";
    const fs::path artifacts = fs::path(IVRA_TEST_ARTIFACT_DIR) / "voxelwalk";
    const fs::path shot = artifacts / "voxelwalk-dug.png";
    const fs::path program = program_tree(fs::temp_directory_path() / ("voxelwalk_faces_" + std::to_string(::getpid())));
    fs::create_directories(artifacts);
    fs::remove(shot);
    // Enter twice, each held until its dig is logged.
    const cDugRun ran = run_in_window(program, shot, [](const fs::path& log) {
        for (std::size_t n = 1; n <= 2; ++n) {
            x_display({"key", "Return", "down"});
            eventually([&] { return logged_digs(read_text(log)).size() >= n; });
            x_display({"key", "Return", "up"});
        }
    });
    fs::remove_all(program.parent_path());
    ASSERT_EQ(ran.code, 0) << ran.log;
    const auto dug = logged_digs(ran.log);
    ASSERT_EQ(dug.size(), 2u) << ran.log;
    std::smatch end;
    ASSERT_TRUE(std::regex_search(ran.log, end, std::regex("walker ends at (\\S+) (\\S+) (\\S+)"))) << ran.log;
    const auto pixels = read_shot(shot);
    ASSERT_TRUE(pixels) << shot;
    const cFacesCamera camera(tVec(std::stod(end[1]), std::stod(end[2]), std::stod(end[3])), pixels->width,
                              pixels->height);
    const cFacesWorld world(dug);
    // The patch: the faces of every voxel 1 to 12 units ahead, up to 8 aside, that face the eye.
    int whole = 0, sides = 0, quadrants = 0, in_holes = 0;
    const long long ex = std::llround(std::floor(camera.eye.x)) + 8, ez = std::llround(std::floor(camera.eye.z)) + 8;
    for (long long z = ez - 12; z < ez; ++z)
        for (long long x = ex - 8; x <= ex + 8; ++x)
            for (long long y = 8; y < 24; ++y) {
                const Ivra::cVector3D<long long> v(x, y, z);
                const voxelwalk::eMaterial material = world.material(v);
                if (material == voxelwalk::MATERIAL_NONE) continue;
                for (const auto& n : {Ivra::cVector3D<long long>(1, 0, 0), Ivra::cVector3D<long long>(-1, 0, 0),
                                      Ivra::cVector3D<long long>(0, 1, 0), Ivra::cVector3D<long long>(0, 0, 1)}) {
                    if (world.material(v + n) != voxelwalk::MATERIAL_NONE) continue;
                    const cFace face{v, n};
                    const std::string name = "face of voxel " + std::to_string(x) + " " + std::to_string(y) + " " +
                                             std::to_string(z) + " toward " + std::to_string(n.x) + " " +
                                             std::to_string(n.y) + " " + std::to_string(n.z);
                    const tVec normal(double(n.x), double(n.y), double(n.z));
                    const tVec middle = cFacesWorld::centre(v) + normal * 0.5;
                    const tVec a = n.x != 0 ? tVec(0, 0, 1) : tVec(1, 0, 0), b = n.y != 0 ? tVec(0, 0, 1) : tVec(0, 1, 0);
                    std::vector<double> shades;
                    for (const double da : {-0.25, 0.25})
                        for (const double db : {-0.25, 0.25}) {
                            const auto p = camera.pixel(middle + a * da + b * db);
                            if (!p) continue;
                            // Only where the pixel and its eight neighbours all meet this face.
                            bool inside = true;
                            for (int dy = -1; dy <= 1 && inside; ++dy)
                                for (int dx = -1; dx <= 1 && inside; ++dx)
                                    inside = world.hit(camera.eye, camera.ray((*p)[0] + dx, (*p)[1] + dy)) == face;
                            if (!inside) continue;
                            ++quadrants;
                            const unsigned char* shown = pixels->at((*p)[0], (*p)[1]);
                            const auto shade = shade_of(shown, face_tile(material, face));
                            EXPECT_TRUE(shade) << name << ": pixel " << (*p)[0] << " " << (*p)[1] << " is "
                                               << int(shown[0]) << " " << int(shown[1]) << " " << int(shown[2]);
                            if (shade) shades.push_back(*shade);
                        }
                    // One face, one light: its quadrants differ by the texels' shade (0.85 to 1.15) alone.
                    if (shades.size() > 1) {
                        const auto [low, high] = std::minmax_element(shades.begin(), shades.end());
                        EXPECT_LT(*high / *low, 1.45) << name << ": shades " << *low << " to " << *high;
                    }
                    if (shades.size() == 4) ++whole, sides += n.y == 0;
                    if (std::find(dug.begin(), dug.end(), v + n) != dug.end()) in_holes += int(shades.size());
                }
            }
    std::cout << "faces seen whole " << whole << " (sides " << sides << "), quadrants " << quadrants << " ("
              << in_holes << " in the holes)\n";
    // The patch holds the holes' walls and terrace sides as well as tops.
    EXPECT_GE(whole, 20);
    EXPECT_GE(sides, 4);
    EXPECT_GE(in_holes, 4);
}

// The sun shines down from (0.4, 1, 0.3), whichever way the walker looks: a face shows the
// scene's ambient 0.45 plus 0.75 of the sun by how squarely it faces it (grass tops 1.12, the
// +x sides 0.72, the +z sides 0.65, the others 0.45). Read ahead at the start and turned left.
double sun_shade(const Ivra::cVector3D<long long>& n) {
    const tVec towards = tVec(0.4, 1, 0.3) / tVec(0.4, 1, 0.3).magnitude();
    return 0.45 + 0.75 * std::max(0.0, towards.dot(tVec(double(n.x), double(n.y), double(n.z))));
}

TEST(VoxelwalkWindowFaces, TheSunLightsTheFacesTowardItWhicheverWayTheWalkerLooks) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display: run under xvfb-run";
    const fs::path artifacts = fs::path(IVRA_TEST_ARTIFACT_DIR) / "voxelwalk";
    fs::create_directories(artifacts);
    const cFacesWorld world({});
    for (const int turn_ms : {0, 700}) {
        const std::string name = "turned left for " + std::to_string(turn_ms) + " ms";
        const fs::path shot = artifacts / ("voxelwalk-sun-" + std::to_string(turn_ms) + ".png");
        const fs::path program =
            program_tree(fs::temp_directory_path() / ("voxelwalk_sun_" + std::to_string(::getpid())));
        fs::remove(shot);
        const cDugRun ran = run_in_window(program, shot, [turn_ms](const fs::path&) {
            if (turn_ms == 0) return;
            x_display({"key", "Left", "down"});
            std::this_thread::sleep_for(std::chrono::milliseconds(turn_ms));
            x_display({"key", "Left", "up"});
        });
        fs::remove_all(program.parent_path());
        ASSERT_EQ(ran.code, 0) << ran.log;
        std::smatch end;
        ASSERT_TRUE(std::regex_search(ran.log, end,
                                      std::regex("walker ends at (\\S+) (\\S+) (\\S+) after \\d+ frames, heading (\\S+)")))
            << ran.log;
        const auto pixels = read_shot(shot);
        ASSERT_TRUE(pixels) << shot;
        const double heading = std::stod(end[4]);
        if (turn_ms != 0) {
            EXPECT_LT(heading, -0.5) << name;
        }
        const cFacesCamera camera(tVec(std::stod(end[1]), std::stod(end[2]), std::stod(end[3])), pixels->width,
                                  pixels->height, heading);
        // The mean shade of the pixels inside faces of each normal, near enough to be clear of the fog.
        std::vector<std::pair<Ivra::cVector3D<long long>, std::vector<double>>> by_normal;
        for (int y = 2; y < pixels->height - 2; y += 3)
            for (int x = 2; x < pixels->width - 2; x += 3) {
                const auto face = world.hit(camera.eye, camera.ray(x, y));
                if (!face || (cFacesWorld::centre(face->voxel) - camera.eye).magnitude() > 16) continue;
                bool inside = true;
                for (int dy = -1; dy <= 1 && inside; ++dy)
                    for (int dx = -1; dx <= 1 && inside; ++dx)
                        inside = world.hit(camera.eye, camera.ray(x + dx, y + dy)) == face;
                if (!inside) continue;
                const auto shade = shade_of(pixels->at(x, y), face_tile(world.material(face->voxel), *face));
                if (!shade) continue;
                auto it = std::find_if(by_normal.begin(), by_normal.end(),
                                       [&](const auto& entry) { return entry.first == face->normal; });
                if (it == by_normal.end()) it = by_normal.insert(by_normal.end(), {face->normal, {}});
                it->second.push_back(*shade);
            }
        int sides = 0;
        bool top = false;
        for (const auto& [n, shades] : by_normal) {
            if (shades.size() < 20) continue;
            const double mean = std::accumulate(shades.begin(), shades.end(), 0.0) / double(shades.size());
            std::cout << name << ": faces toward " << n.x << " " << n.y << " " << n.z << " shade " << mean << " of "
                      << shades.size() << " pixels\n";
            EXPECT_NEAR(mean, sun_shade(n), 0.15 * sun_shade(n))
                << name << ": faces toward " << n.x << " " << n.y << " " << n.z << ", " << shades.size() << " pixels";
            top |= n.y > 0;
            sides += n.y == 0;
        }
        EXPECT_TRUE(top) << name;
        EXPECT_GE(sides, 1) << name;
    }
}

}  // namespace
