#pragma once
// The start-up of the exchange layer: installs the process-wide attribute
// exchange of the report tools as the one the pipe-line texts of the managers
// layer ask (without a project until they give it the current one), and the
// RTF document engine behind rtfInterface (used only while a document driver
// is set), and the report run that a revision of a report document asks for. Programs that link the layer call it after zel_startUp().
void zel_startUpExchange();
