#pragma once
// The demo's piping: a small pipeline drawn in a drawing of the demo
// project, with all that the joints between its pipes and the overlay of its
// centre line take (vskr_cadsim's "joint" and "overlay" edits play them).

#include "vc_String.h"

#include <string>

namespace vskrinfo {

// The drawing that shows the demo pipeline, its pipeline and pipe
// specification.
inline constexpr const wchar_t* kDemoPipingDrawing = L"PIPING";
inline constexpr const wchar_t* kDemoPipeline = L"DEMO-PL";
inline constexpr const wchar_t* kDemoPipeSpec = L"PS-10";

// The file of the simulated CAD host's drawing of the demo pipeline: in the
// project path, named after the database ("<database>-piping.json").
std::string demoPipingDrawingFile(const vc_String& database);

// Gives the project database the drawing "PIPING" when it has none: two
// pipes of DN 100 ("P-1" from 0,0 to 1,0 and "P-2" from 2,0 to 3,0, their
// facing ends a joint of flanged pipe ends) and the L-shaped centre line
// "CL-1" (0,5 to 6,5 to 6,10), all in the pipeline "DEMO-PL" of the pipe
// specification "PS-10"; the host's drawing is written to
// demoPipingDrawingFile. The definition database's object manager gets the
// part types (flange, gasket, bolt, elbow, pipe, centre line) with their
// points and graphics and the connection rules between them; the global
// configuration folder the joint rules ("demo-piping.sol"), the default path
// the pipe overlay ("ZEL-AN/an_ovl.mlc"), each when missing; the
// installation's catalogue the articles of "PS-10" when it has none (a
// missing catalogue file is made with the selector's demo articles first).
// Commits. The session must be open. Answers what it made as a sentence,
// empty when the drawing was there; throws PError when it cannot.
std::string giveProjectDemoPiping(const vc_String& database);

}  // namespace vskrinfo
