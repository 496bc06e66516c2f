// The shared readers of lists of texts and of 3D vectors.
#include <gtest/gtest.h>

#include <stdexcept>

#include "dov_reader.h"
#include "dov_readers.h"

namespace Ivra {
namespace {

cDovValue member(const char* text) { return dov_parse_string(text).get("v", cDovValue()); }

TEST(DovReaders, StringListsFromListsAndScalars) {
    EXPECT_EQ(read_dov_string_list(member("v Metal")), std::vector<std::string>{"Metal"});
    EXPECT_EQ(read_dov_string_list(member("v < Iron \"Wrought iron\" 7 true >")),
              (std::vector<std::string>{"Iron", "Wrought iron", "7", "1"}));
    EXPECT_TRUE(read_dov_string_list(member("v < >")).empty());
    EXPECT_EQ(read_dov_string_list(cDovValue()), std::vector<std::string>{"nil"});
    // An object is no list, and has no text of its own.
    EXPECT_THROW(read_dov_string_list(member("v { a 1 }")), std::invalid_argument);
    EXPECT_THROW(read_dov_string_list(member("v < a { b 1 } >")), std::invalid_argument);
}

TEST(DovReaders, Vector3ByTripleIndexWithDefault) {
    const cDovValue four = member("v < 1 2.5 -3 4 >");
    const cVector3D<double> fallback(9, 8, 7);
    EXPECT_EQ(*read_dov_vector3(four, 0, fallback), cVector3D<double>(1, 2.5, -3));
    EXPECT_EQ(*read_dov_vector3(four, 1, fallback), fallback);
    EXPECT_FALSE(read_dov_vector3(four, 1).has_value());
    EXPECT_EQ(*read_dov_vector3(member("v < 1 2 3 4 5 6 >"), 1), cVector3D<double>(4, 5, 6));
    // An object is read by its integer keys, not by position.
    EXPECT_EQ(*read_dov_vector3(member("v { 2 30 0 10 1 20 }"), 0), cVector3D<double>(10, 20, 30));
    try {
        read_dov_vector3(cDovValue(), 0, fallback);
        FAIL() << "nil read as a vector";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("aggregate expected: value is not list or object at"),
                  std::string::npos);
    }
    EXPECT_THROW(read_dov_vector3(member("v 5"), 0, fallback), std::invalid_argument);
}

}  // namespace
}  // namespace Ivra
