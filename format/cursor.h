// Walks the elements of an item list (Arg or Ref) in order: arrays stand for
// their elements, honouring count and stride; an item of count 0 gives nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "format/items.h"

namespace format {

template <class Item>
class Cursor {
 public:
  using Byte = std::conditional_t<std::is_same_v<Item, Arg>, const char, char>;

  struct Element {
    Kind kind;
    Byte* p;           // the element's storage
    std::int32_t len;  // text: its characters
  };

  Cursor(const Item* begin, const Item* end) : it_(begin), end_(end) {}

  // Whether an element is left.
  bool left() {
    while (it_ != end_ && at_ >= it_->count) {
      ++it_;
      at_ = 0;
    }
    return it_ != end_;
  }

  // The next element; false when none is left.
  bool next(Element& e) {
    if (!left()) return false;
    std::int32_t len = it_->len < 0 ? 0 : it_->len;
    std::ptrdiff_t size = it_->kind == Kind::f64 ? 8 : it_->kind == Kind::text ? len : 4;
    e.kind = it_->kind;
    e.len = len;
    e.p = static_cast<Byte*>(it_->p) + static_cast<std::ptrdiff_t>(at_) * it_->stride * size;
    ++at_;
    ++taken_;
    return true;
  }

  std::int64_t taken() const { return taken_; }  // elements handed out so far

 private:
  const Item* it_;
  const Item* end_;
  std::int32_t at_ = 0;
  std::int64_t taken_ = 0;
};

}  // namespace format
