/*
 * Checks the UUID helpers. GenerateUuid gives random version-4 UUIDs of the RFC 4122 variant, and
 * UuidToString writes the 36-character lower-case hyphenated form. ParseUuid reads back only that
 * form, in either letter case, and throws boost::bad_lexical_cast on braces, missing hyphens,
 * extra spaces, short text or an empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include <boost/lexical_cast.hpp>

#include "core/Identifiers.h"

using namespace Quorvanta;

TEST(IdentifiersTest, GeneratedIdentifiersAreRandomVersion4InLowerCaseText) {
  const boost::uuids::uuid id = GenerateUuid();
  EXPECT_NE(id, GenerateUuid());
  EXPECT_EQ(id.version(), boost::uuids::uuid::version_random_number_based);
  EXPECT_EQ(id.variant(), boost::uuids::uuid::variant_rfc_4122);
  const std::string text = UuidToString(id);
  ASSERT_EQ(text.size(), 36u);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Hyphens sit at 8, 13, 18 and 23, splitting the 32 hex digits into groups of 8-4-4-4-12.
    if (i == 8 || i == 13 || i == 18 || i == 23)
      EXPECT_EQ(text[i], '-');
    else
      EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(text[i])) && !std::isupper(text[i]))
          << text;
  }
  EXPECT_EQ(ParseUuid(text.c_str()), id);
}

TEST(IdentifiersTest, ParseUuidAcceptsOnlyTheExactForm) {
  const std::string text = "0123abcd-4567-89ef-0123-456789abcdef";
  EXPECT_EQ(UuidToString(ParseUuid("0123ABCD-4567-89EF-0123-456789ABCDEF")), text);
  for (const std::string& bad : {"{" + text + "}", std::string("0123abcd456789ef0123456789abcdef"),
                                 text + " ", " " + text, text.substr(0, 35), std::string()})
    EXPECT_THROW(ParseUuid(bad.c_str()), boost::bad_lexical_cast) << bad;
}
