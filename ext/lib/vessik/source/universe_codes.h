// The codes of the universe's file names and their display names; a code's value is its
// position in its table.
#pragma once

namespace Ivra::Vessik {

// Element letters from value 1 (0 is "Unspecified").
inline constexpr const char ELEMENT_CODES[] = "FWEAMPLSBT";
inline constexpr const char* const ELEMENT_NAMES[11] = {
    "Unspecified", "Fire", "Water", "Earth", "Air", "Metal", "Psychic", "Lightning", "Shadow", "Blood", "Time"};
inline constexpr const char DESIGNATION_CODES[] = "ACTBRSG";
inline constexpr const char* const DESIGNATION_NAMES[7] = {
    "Adult", "Child", "Teenager", "Beast", "Robot", "Spirit", "God"};
inline constexpr const char GENDER_CODES[] = "AFM";
// Gender 3 stands for any gender in the avatar pick.
inline constexpr const char* const GENDER_NAMES[4] = {"Asexual", "Female", "Male", "Both"};
inline constexpr int GENDER_ANY = 3;
inline constexpr const char* const SOCIABILITY_NAMES[5] = {"Antisocial", "Shy", "Reserved", "Outgoing", "Lynchpin"};
inline constexpr const char SHIP_SIZE_CODES[] = "DFMXZ";
inline constexpr const char* const SHIP_SIZE_NAMES[6] = {"Drone", "Fighter", "Frigate", "Cruiser", "Dreadnaught", "Any"};
inline constexpr int SHIP_SIZE_ANY = 5;
inline constexpr const char SHIP_ROLE_CODES[] = "CM";
inline constexpr const char* const SHIP_ROLE_NAMES[3] = {"Civilian", "Military", "Any"};
inline constexpr int SHIP_ROLE_ANY = 2;

inline constexpr const char TRAIT_CODES[] = "SFLVPGCOD";
inline constexpr int NUM_TRAITS = 9;
// The name of +1 and of -1 for each trait.
inline constexpr const char* const TRAIT_NAMES[NUM_TRAITS][2] = {
    {"Hypersexual", "Asexual"}, {"Fearless", "Cowardly"}, {"Loyal", "Independant"},
    {"Violent", "Pacifist"}, {"Altruistic", "Sociopathic"}, {"Gossipy", "Secretive"},
    {"Chaotic", "Logical"}, {"Forgiving", "Vindictive"}, {"Disciplined", "ADD"}};

inline constexpr const char CLASS_CODES[] = "LABDCFWGRMTHXIP";
inline constexpr int NUM_CLASSES = 15;
inline constexpr const char* const CLASS_TAGS[NUM_CLASSES] = {
    "LDR", "ACD", "BIZ", "DIP", "CRE", "PER", "WAR", "RNG", "ROG", "MAG", "TEK", "MED", "EXP", "RID", "PLT"};
// Three alternative name sets of every class.
inline constexpr const char* const CLASS_NAMES[NUM_CLASSES][3] = {
    {"Leader", "Leader", "Leader"},       {"Academic", "Academic", "Academic"},
    {"Business", "Merchant", "Trader"},   {"Diplomat", "Envoy", "Ambassador"},
    {"Artist", "Artist", "Artist"},       {"Peformer", "Bard", "Peformer"},
    {"Soldier", "Warrior", "Soldier"},    {"Gunner", "Archer", "Gunner"},
    {"Spy", "Ninja", "Rogue"},            {"Mage", "Wizard", "Psyonic"},
    {"Engineer", "Inventor", "Tech"},     {"Doctor", "Healer", "Medic"},
    {"Explorer", "Explorer", "Explorer"}, {"Rider", "Rider", "Rider"},
    {"Pilot", "Pilot", "Pilot"}};

}  // namespace Ivra::Vessik
