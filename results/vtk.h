// VTK XML files (the formats of VTK and ParaView: .vtu, .pvd, .vtm) on a text
// output unit. The markup is given as text; data arrays are written in ASCII,
// each number in the shortest decimal form that reads back to the same value
// (std::to_chars), so the files carry the computed values exactly. VTK reads no
// "nan" or "inf" in ASCII, so an array that holds a value that is not finite is
// written in VTK's inline binary form instead (base64 of a 64-bit byte count
// and the little-endian values), which keeps those bits too. Nothing is
// allocated: the characters go straight into the unit's buffer.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "format/units.h"

namespace results {

// The name of the k-th file of a series: "<stem>NNNN.vtu", k with at least
// four digits, held in buf.
using FileName = char[48];
std::string_view numbered_file(FileName& buf, std::string_view stem, int k);

class VtkXml {
 public:
  VtkXml(format::Units& units, int unit) : out_(units.out(unit)) {}
  VtkXml(const VtkXml&) = delete;
  VtkXml& operator=(const VtkXml&) = delete;

  // Markup as given; line() ends the record after it.
  VtkXml& put(std::string_view text) {
    out_.put(text);
    return *this;
  }
  VtkXml& line(std::string_view text) {
    out_.put(text);
    out_.end_record();
    return *this;
  }
  VtkXml& num(double v);
  VtkXml& num(float v);
  VtkXml& num(std::int32_t v);

  // Text for an XML attribute value (&, <, >, " as references).
  VtkXml& attribute(std::string_view text);

  // The XML declaration and the VTKFile element of a file of this type
  // ("UnstructuredGrid", "Collection", "vtkMultiBlockDataSet"); end() closes it.
  void begin(std::string_view type);
  void end();

  // A DataArray element: count tuples of components values, value(k) giving
  // the k-th value (k from 0, tuple by tuple). T is double, float,
  // std::int32_t or std::uint8_t.
  template <class T, class Value>
  void array(std::string_view name, int components, int count, Value value);

  // A String array (an Array element of type String) of count texts, each
  // given by string_bytes() and ended by string_end(): its bytes as numbers,
  // each text ended by a 0, as VTK writes and reads them.
  void strings_start(std::string_view name, int count);
  void string_bytes(std::string_view text);
  void string_end();
  void strings_end();

 private:
  format::TextOut& out_;
  // Base64 of a byte stream.
  std::uint32_t held_ = 0;
  int heldbytes_ = 0;
  int stringbytes_ = 0;  // numbers written of the current String array
  void byte(std::uint8_t b);
  void bytes(std::uint64_t bits, int n);  // n bytes of bits, least significant first
  void flush_base64();
  void array_start(std::string_view type, std::string_view name, int components, int count, bool binary);
  void array_end();
  template <class T>
  static constexpr std::string_view type_name();
  template <class T>
  void value(T v);
};

template <class T>
constexpr std::string_view VtkXml::type_name() {
  if constexpr (std::is_same_v<T, double>) return "Float64";
  if constexpr (std::is_same_v<T, float>) return "Float32";
  if constexpr (std::is_same_v<T, std::int32_t>) return "Int32";
  if constexpr (std::is_same_v<T, std::uint8_t>) return "UInt8";
}

template <class T>
void VtkXml::value(T v) {
  if constexpr (std::is_same_v<T, std::uint8_t>)
    num(std::int32_t{v});
  else
    num(v);
}

template <class T, class Value>
void VtkXml::array(std::string_view name, int components, int count, Value value_at) {
  static_assert(std::is_same_v<T, double> || std::is_same_v<T, float> || std::is_same_v<T, std::int32_t> ||
                std::is_same_v<T, std::uint8_t>);
  const int n = components * count;
  bool finite = true;
  if constexpr (std::is_floating_point_v<T>)
    for (int k = 0; k < n && finite; ++k) finite = std::isfinite(static_cast<T>(value_at(k)));
  array_start(type_name<T>(), name, components, count, !finite);
  if (finite) {
    constexpr int perline = 6;
    for (int k = 0; k < n; ++k) {
      if (k > 0) {
        if (k % perline == 0)
          out_.end_record();
        else
          out_.put(' ');
      }
      value(static_cast<T>(value_at(k)));
    }
  } else {
    bytes(static_cast<std::uint64_t>(n) * sizeof(T), 8);
    for (int k = 0; k < n; ++k) {
      const T v = static_cast<T>(value_at(k));
      if constexpr (sizeof(T) == 8)
        bytes(std::bit_cast<std::uint64_t>(v), 8);
      else if constexpr (sizeof(T) == 4)
        bytes(std::bit_cast<std::uint32_t>(v), 4);
      else
        bytes(v, 1);
    }
    flush_base64();
  }
  array_end();
}

}  // namespace results
