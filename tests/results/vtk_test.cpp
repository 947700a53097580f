// VTK XML data arrays on a text unit: ASCII in the shortest round-trip form
// while every value is finite; VTK's inline binary form (base64 of a 64-bit
// byte count and the little-endian values) when one is not, with every bit
// kept; the file's frame.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "format/units.h"
#include "results/vtk.h"

namespace {

// Runs body on a writer over in-memory unit 1. The text is read while the writer still exists, so
// it holds what body's own calls put out.
template <class Body>
std::string xml(Body body, bool crlf = false) {
  format::Units units("test", crlf);
  units.open_memory_out(1);
  results::VtkXml x(units, 1);
  body(x);
  return units.memory_out(1);
}

// The bytes of a base64 text (the alphabet of RFC 4648, with padding).
std::vector<std::uint8_t> unbase64(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> out;
  // Each character adds six bits at the low end, and n counts those not yet written out. "AQI="
  // gives 0, 16 and 8: after Q, 16 >> 4 is 1; after I, 1032 >> 2 is 258, which the cast cuts to 2.
  std::uint32_t bits = 0;
  int n = 0;
  for (char c : text) {
    // Padding ends the data; the two or four bits still waiting are filler and are dropped.
    if (c == '=') break;
    const auto k = alphabet.find(c);
    EXPECT_NE(k, std::string::npos) << "not base64: " << c;
    bits = (bits << 6) | static_cast<std::uint32_t>(k);
    n += 6;
    if (n >= 8) {
      n -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> n));
    }
  }
  return out;
}

std::string between(const std::string& text, const std::string& open, const std::string& close) {
  const auto a = text.find(open);
  const auto b = text.find(close, a);
  EXPECT_NE(a, std::string::npos);
  EXPECT_NE(b, std::string::npos);
  return text.substr(a + open.size(), b - a - open.size());
}

TEST(VtkXml, FiniteValuesAreAsciiInTheirShortestForm) {
  // 5e-324 is the smallest subnormal double, and -0.0 must keep its sign. The seventh value shows
  // that a line breaks after six.
  const double values[] = {0.1, 1e300, -2.5e-308, 5e-324, 0.0, -0.0, 3.0};
  const std::string text =
      xml([&](results::VtkXml& x) { x.array<double>("t", 1, 7, [&](int k) { return values[k]; }); });
  EXPECT_EQ(text,
            "<DataArray type=\"Float64\" Name=\"t\" NumberOfTuples=\"7\" format=\"ascii\">\n"
            "0.1 1e+300 -2.5e-308 5e-324 0 -0\n"
            "3\n"
            "</DataArray>\n");
}

TEST(VtkXml, TuplesOfComponentsAndTheIntegerTypes) {
  const std::string text = xml([](results::VtkXml& x) {
    // k counts through the components of all tuples, so 4 is the second component of the second
    // tuple. 0.1f must print as 0.1; widened to double first, its shortest form would be
    // 0.10000000149011612.
    x.array<float>("Points", 3, 2, [](int k) { return k == 4 ? 0.1f : static_cast<float>(k); });
    x.array<std::int32_t>("offsets", 1, 2, [](int k) { return 4 * (k + 1); });
    // 9 must come out as a number; a uint8_t written as a character would be a tab.
    x.array<std::uint8_t>("types", 1, 2, [](int) { return std::uint8_t{9}; });
  });
  EXPECT_EQ(text,
            "<DataArray type=\"Float32\" Name=\"Points\" NumberOfComponents=\"3\" NumberOfTuples=\"2\" "
            "format=\"ascii\">\n0 1 2 3 0.1 5\n</DataArray>\n"
            "<DataArray type=\"Int32\" Name=\"offsets\" NumberOfTuples=\"2\" format=\"ascii\">\n4 8\n</DataArray>\n"
            "<DataArray type=\"UInt8\" Name=\"types\" NumberOfTuples=\"2\" format=\"ascii\">\n9 9\n</DataArray>\n");
}

// Lengths of 1 to 4 values give every padding of the last base64 group.
TEST(VtkXml, AnArrayWithAValueThatIsNotFiniteIsBinaryWithEveryBit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The first value is already not finite, so every n takes the binary form; 0.1 shows that finite
  // neighbours go in as bits too. The 16, 24, 32 and 40 bytes need two, no, one and two padding
  // signs.
  const double all[] = {nan, -inf, 0.1, inf};
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const std::string text =
        xml([&](results::VtkXml& x) { x.array<double>("t", 1, n, [&](int k) { return all[k]; }); });
    ASSERT_NE(text.find("format=\"binary\">\n"), std::string::npos) << text;
    const std::vector<std::uint8_t> bytes = unbase64(between(text, "format=\"binary\">\n", "\n</DataArray>"));
    ASSERT_EQ(bytes.size(), 8u + 8u * static_cast<unsigned>(n));
    std::uint64_t count = 0;
    // Byte 0 is the lowest, so the loop starts from byte 7. The count covers the values alone, not
    // its own eight bytes: 24 for n = 3.
    for (int b = 7; b >= 0; --b) count = (count << 8) | bytes[static_cast<std::size_t>(b)];
    EXPECT_EQ(count, 8u * static_cast<unsigned>(n));
    for (int k = 0; k < n; ++k) {
      std::uint64_t bits = 0;
      for (int b = 7; b >= 0; --b)
        bits = (bits << 8) | bytes[8 + 8 * static_cast<std::size_t>(k) + static_cast<std::size_t>(b)];
      // Bits are compared because a NaN is not equal even to itself.
      EXPECT_EQ(bits, std::bit_cast<std::uint64_t>(all[k])) << "value " << k;
    }
  }
  // Floats: four bytes each.
  const float fnan = std::numeric_limits<float>::quiet_NaN();
  const std::string text =
      xml([&](results::VtkXml& x) { x.array<float>("v", 1, 2, [&](int k) { return k ? 1.5f : fnan; }); });
  const std::vector<std::uint8_t> bytes = unbase64(between(text, "format=\"binary\">\n", "\n</DataArray>"));
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes[0], 8);
  std::uint32_t one = 0;
  std::memcpy(&one, &bytes[12], 4);
  EXPECT_EQ(one, std::bit_cast<std::uint32_t>(1.5f));  // little-endian on the machines that build this
}

TEST(VtkXml, TheFileFrameEndsRecordsAsTheUnitDoes) {
  const std::string lf = xml([](results::VtkXml& x) {
    x.begin("Collection");
    x.end();
  });
  EXPECT_EQ(lf,
            "<?xml version=\"1.0\"?>\n"
            "<VTKFile type=\"Collection\" version=\"1.0\" byte_order=\"LittleEndian\" header_type=\"UInt64\">\n"
            "</VTKFile>\n");
  const std::string crlf = xml(
      [](results::VtkXml& x) {
        x.begin("Collection");
        x.end();
      },
      true);
  // Without any CR LF the right side wraps from npos to 0, where the text has '<', so the check
  // fails.
  EXPECT_EQ(crlf.find('\n'), crlf.find("\r\n") + 1);
  EXPECT_EQ(crlf.size(), lf.size() + 3);
}

}  // namespace

namespace {

TEST(VtkXml, SeriesFilesAreNumberedWithAtLeastFourDigits) {
  results::FileName buf;
  EXPECT_EQ(results::numbered_file(buf, "tarvex-field-", 1), "tarvex-field-0001.vtu");
  EXPECT_EQ(results::numbered_file(buf, "tarvex-field-", 9999), "tarvex-field-9999.vtu");
  EXPECT_EQ(results::numbered_file(buf, "velmor-case-", 123456), "velmor-case-123456.vtu");
}

// The ampersand of a reference must not be replaced again, or &lt; would become &amp;lt;. The
// apostrophe stays, as it cannot end a value in double quotes.
TEST(VtkXml, AttributeTextHasItsMarkupCharactersAsReferences) {
  const std::string text = xml([](results::VtkXml& x) { x.attribute("a&b <c> \"d\" 'e'"); });
  EXPECT_EQ(text, "a&amp;b &lt;c&gt; &quot;d&quot; 'e'");
}

}  // namespace
