#pragma once
// Sum objects ("VCS-SUMO"): one object standing for a quantity of like
// objects, which exploding turns into individual objects below it, copies of
// the default object it names.

class zel_PropertyObject;

// The most copies one explode makes: a quantity typed with a few digits too
// many must not fill the database with objects nobody can undo in one step.
// A sum object that asks for more is refused with a message and unchanged.
constexpr int kMaxSumObjectCopies = 10000;

// Adds as many copies of the default object named by "SUMOBJECT_TYPE" (by
// its name or short name; a type code names the type's definition object)
// below sum as "SUMOBJECT_QUANTITY" asks for beyond the sub objects of that
// type it has. Missing properties or an unknown default object give an error box and
// no change.
void giu_explodeSumObject(zel_PropertyObject* sum);
