#pragma once
// ErpPair: one entry of an exchange record, the value of one field of an
// object or result row. Value, field name and unit are kept apart: the
// exchange files carry a ";" of a value as "¦", and a value read back holds
// it as ";" again, so a value may be any text and still belongs to its own
// field only. The readers set the field name from their column tables,
// never from a value.

#include "vc_Collection.h"
#include "vc_String.h"

#include <utility>

struct ErpPair {
    vc_String value;
    // The property (or exchange field) the value belongs to.
    vc_String field;
    // The unit of a magnitude's value; empty for a plain value.
    vc_String unit;

    ErpPair() = default;
    ErpPair(vc_String value_, vc_String field_, vc_String unit_ = vc_String())
        : value(std::move(value_)), field(std::move(field_)), unit(std::move(unit_))
    {}
};

// A record: the pairs of one object or result row, in column order; its
// owner destroys the pairs.
using ErpRecord = vc_Collection<ErpPair>;
