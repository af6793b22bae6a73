#pragma once
// Copies of catalogue objects, as the piping connection manager and the
// centre-line overlay make their parts from objects filled from the
// catalogue (kept in the waste basket of their database).

class zel_ObjectCopier;
class zel_PropertyObject;
class zel_WorldObject;

namespace owu_catalog {

// Clears the deleted mark of the object and of its connection points: a
// prototype lies in the waste basket with its points, and their copies come
// with the mark too, yet a copy whose points are not valid cannot be
// oriented or joined.
void clearDeletedMarks(zel_PropertyObject* object);

// The copies of the object (default options, no suffix) made in the current
// project's database, as every new part of a run; the first copied plant
// object, or null. With clear, every copy loses its deleted marks. The
// copier is the caller's: the overlay copies through the program's one
// copier, the connection manager through one of its own.
zel_WorldObject* copyCatalogObject(zel_PropertyObject* object, bool clear, zel_ObjectCopier& copier);

}  // namespace owu_catalog
