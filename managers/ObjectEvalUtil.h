#pragma once
// ObjectEvalUtil: whether an object takes part in numbering by counters,
// by its "COUNTABLEFLAG" and the project's counter mode.

class zel_PropertyObject;

class ObjectEvalUtil {
public:
    // False for a missing project or object.
    bool isCountable(zel_PropertyObject* project, zel_PropertyObject* object);
};
