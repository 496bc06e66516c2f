// cUniverse: loading the image pools and the filtered random picks.
#include "universe.h"

#include "random_source.h"
#include "universe_codes.h"
#include "util/files.h"
#include "vessik_report.h"
#include "vocabulary.h"

namespace Ivra::Vessik {

// Keeps the image records of avatars, ships and stations and answers filtered random picks over
// them. The load walks one folder tree per kind; each subfolder becomes a pool name shared by the
// three kinds, and each .png file becomes a record whose codes the file-name parsers fill in. A
// pick then draws blindly from a kind's records until one meets the caller's conditions. Loading
// appends and never clears, so picks see whatever has been added so far.
cUniverse unv;

namespace {

// Up to PICK_DRAWS draws over the records; the first that meets the test.
template <typename Record, typename Test>
std::shared_ptr<Record> pick_from(const std::vector<std::shared_ptr<Record>>& records, Test test) {
    if (records.empty())
        return nullptr;
    // Draws are independent and may hit the same record twice, so an empty result does not prove
    // that nothing matches: a rare match can be missed in all 2048 draws. Callers must handle a
    // null pointer.
    for (int n = 0; n < cUniverse::PICK_DRAWS; ++n) {
        const auto& record = records[static_cast<std::size_t>(random_draw()) % records.size()];
        if (test(*record))
            return record;
    }
    return nullptr;
}

// A new record of the pool at the end of the kind's three lists; its texture is not loaded.
template <typename Record>
Record& append_record(std::vector<std::shared_ptr<Record>>& records, std::vector<std::string>& images,
                      std::vector<std::int32_t>& textures, const std::string& file_name, const std::string& pool) {
    // Textures, images and records grow together, so one position addresses all three lists;
    // anything that adds or removes must touch all of them.
    textures.push_back(UNUSED);
    images.push_back(pool + "/" + file_name);
    auto record = std::make_shared<Record>();
    record->pool = pool;
    // Taken before the push, so the index equals the record's own position: the first record gets
    // 0.
    record->index = static_cast<std::uint32_t>(records.size());
    records.push_back(record);
    return *record;
}

}  // namespace

void cUniverse::load(const std::string& repository) {
    struct Kind {
        const char* folder;
        void (cUniverse::*add)(const std::string&, const std::string&);
    };
    // The member pointer lets one loop serve the three kinds; a new kind needs only a folder name
    // and an add method.
    for (const Kind& kind : {Kind{"headshot", &cUniverse::add_avatar}, Kind{"ship", &cUniverse::add_ship},
                             Kind{"station", &cUniverse::add_station}}) {
        const std::string root = repository + "/" + kind.folder;
        const std::vector<std::string> folders = get_folders_in_folder(root);
        LOG(INFO) << "found " << folders.size() << " things in " << root;
        for (const std::string& folder : folders) {
            if (folder.empty() || folder[0] == '.')
                continue;
            // Registered before its files are listed, so a folder without .png files still yields
            // a pool.
            const std::string pool = find_or_add_pool(folder);
            for (const std::string& file : get_files_in_folder(root + "/" + folder, ".png"))
                (this->*kind.add)(file, pool);
        }
    }
}

std::string cUniverse::find_or_add_pool(const std::string& name) {
    if (find_pool(name) < 0)
        pools.push_back(name);
    return name;
}

int cUniverse::find_pool(const std::string& name) const {
    // The test precedes the decrement, so position 0 is still visited and an empty list ends at
    // once despite the unsigned counter.
    for (std::size_t i = pools.size(); i-- > 0;)
        if (pools[i] == name)
            return static_cast<int>(i);
    return -1;
}

void cUniverse::add_avatar(const std::string& file_name, const std::string& pool) {
    cAvatar& record = append_record(avatar, avatarImages, avatarTextures, file_name, pool);
    record.image = avatarImages.back();
    parse_avatar_file_name(record, file_name);
}

void cUniverse::add_ship(const std::string& file_name, const std::string& pool) {
    parse_ship_file_name(append_record(ship, shipImages, shipTextures, file_name, pool), file_name);
}

void cUniverse::add_station(const std::string& file_name, const std::string& pool) {
    parse_station_file_name(append_record(station, stationImages, stationTextures, file_name, pool), file_name);
}

std::shared_ptr<cAvatar> cUniverse::pick_avatar(std::int16_t gender, std::uint16_t classes,
                                                std::uint16_t designations, const std::string& pool) const {
    // This only logs; with no avatars the pick goes on and returns a null pointer.
    VESSIK_ASSERT(!avatar.empty(), "No avatars found in vessik headshoot pool");
    return pick_from(avatar, [&](const cAvatar& a) {
        // One shared class bit is enough, while designations is a mask of accepted values: 5 (bits
        // 0 and 2) admits Adult and Teenager. The range test must come before the shift, which a
        // negative designation would make undefined.
        return (classes & a.classes) != 0 && a.designation >= 0 && a.designation < 16 &&
               ((designations >> a.designation) & 1) != 0 && (gender == GENDER_ANY || gender == a.gender) &&
               (pool.empty() || pool == a.pool);
    });
}

std::shared_ptr<cShip> cUniverse::pick_ship(std::int16_t size, std::int16_t role, const std::string& pool) const {
    // The two "any" values lie just past the real codes, so size 5 with role 1 accepts military
    // ships of every size.
    return pick_from(ship, [&](const cShip& s) {
        return (size == SHIP_SIZE_ANY || size == s.size) && (role == SHIP_ROLE_ANY || role == s.role) &&
               (pool.empty() || pool == s.pool);
    });
}

std::shared_ptr<cStation> cUniverse::pick_station(const std::string& pool) const {
    return pick_from(station, [&](const cStation& s) { return pool.empty() || pool == s.pool; });
}

}  // namespace Ivra::Vessik
