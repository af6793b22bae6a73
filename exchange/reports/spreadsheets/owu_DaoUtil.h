#pragma once
// owu_DaoUtil: the assignment of table field names to property names, from
// the file that the configuration variable "DAO_ASSIGN_FILE" names (lines of
// ";"-separated words: property name, field name; empty lines and lines
// beginning with "#" or "//" are skipped). The table is read once per
// process, on first use. Callers make a temporary one for each use.

#include "vc_String.h"

class owu_DaoUtil {
public:
    // Sets the process environment variable "VSKR_ADO64COM32" to "ON" when
    // the configuration variable "ADO64_COM32" is "ON", so that programs
    // started later inherit it.
    owu_DaoUtil();
    ~owu_DaoUtil() {}

    // A column title's field name: word 1 of the first line whose word 0 is
    // the title; else the title.
    vc_String fieldName(const vc_String& title);
    // A field name's property name: the text between "(" and ")" when it
    // holds one; else word 0 of the first line whose word 1 is the name;
    // else the name.
    vc_String propertyName(const vc_String& field);

    // Forgets the table so that the next use reads the file again (tests).
    static void reset();
};
