// Fuzzes the reader of the local persistence file (".dat"): any bytes must give a table (the
// entries before a bad one), never a crash; a file that does not read is kept aside, unchanged,
// under a name that replaces no earlier one, and the next save reads back.
#include <glog/logging.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/application.h"
#include "context/quen_context.h"
#include "engine/quen_engine_types.h"
#include "persistence/module_quen_data_persistence.h"
#include "values/quen_var_scalar.h"

namespace {

namespace fs = std::filesystem;
using namespace Ivra;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct cFuzzWorld {
  cFuzzWorld() {
    // In memory where there is room: every save syncs its file, which on a disk is most of the time.
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    folder = base / ("persistence_dat_fuzz_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    FLAGS_minloglevel = google::GLOG_FATAL;  // a line per bad input would be most of the time
    fs::current_path(folder);
    register_engine_value_types(context);
    module = &application.add_module<cModuleQuenDataPersistence>();
  }
  ~cFuzzWorld() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  fs::path folder;
  cApplication application;
  cQuenContextStated context;
  cModuleQuenDataPersistence* module = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static cFuzzWorld world;
  const fs::path local = world.folder / "local" / "ivraQuen";
  fs::remove_all(world.folder / "local");
  fs::create_directories(local);
  const std::string input(reinterpret_cast<const char*>(data), size);
  const fs::path dat = local / "Fuzz.dat";
  const fs::path bad = local / "Fuzz.dat.bad";
  write_bytes(dat, input);
  write_bytes(bad, "earlier");

  cModuleQuenDataPersistence& module = *world.module;
  module.set_project(&world.context, {"ivraQuen", "Fuzz"}, nullptr);
  const tQuenVarPtr marker = cQuenVarInteger::init_from_value(world.context, 4242);
  module.write_value(world.context, "zz fuzz marker", marker);
  module.flush();

  // The earlier bad file stays; the input is either read (and rewritten) or kept whole.
  if (read_bytes(bad) != "earlier") std::abort();
  const fs::path kept = local / "Fuzz.dat.bad.1";
  if (fs::exists(kept) && read_bytes(kept) != input) std::abort();
  if (fs::exists(local / "Fuzz.dat.bad.2")) std::abort();

  // What was saved reads back, with nothing more kept aside.
  module.set_project(&world.context, {"ivraQuen", "Fuzz"}, nullptr);
  const tQuenVarPtr back = module.read_value(world.context, "zz fuzz marker", nullptr);
  if (!back || back->to_string() != "4242") std::abort();
  module.flush();
  if (fs::exists(local / "Fuzz.dat.bad.2")) std::abort();
  module.clear_project();
  return 0;
}
