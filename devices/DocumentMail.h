// E-mail of the open sales document (as its file or as an HTML page with its pictures) and
// of a report: the e-mail message form with its defaults, the user's entries remembered in
// the Preferences store, and the message sent through a mail session open for the length
// of the operation.
//
// A send that fails shows nothing: the messaging steps write the failure to the debug
// output. The wait cursor is down and the session closed on every way out.
#pragma once

#include <string_view>

#include "platform/base/Win32Types.h"

class CSalesDocument;

// Sends the document file. The document is saved first (zero-quantity lines dropped as a
// save does); a failed save stops here with 0 (the save has warned). The form stays until
// To holds an address and every address is valid. 0 when a send failed and the user then
// cancelled, else 1 (sent, or cancelled before any failure).
int EmailDocumentAsQvn(HWND owner, CSalesDocument& document);

// Sends the document as an HTML page of the printout with its signature picture, and its
// logo when the printout shows the logo. Saved and exported first, into the program's own
// mail folder, from which the page and pictures are removed once the message holds them;
// a failed save or export stops with 0 (each has warned). Otherwise as EmailDocumentAsQvn.
int EmailDocumentAsHtml(HWND owner, CSalesDocument& document);

// Sends a report: its rendered HTML text is written to the program's mail folder as
// `reportName` + ".htm", attached, and removed again. `document` is the one open in the editor (may be
// null): its customer gives the To address and its company the owner's name and second
// address. 0 when the report file could not be written (after "Failed to save Report."),
// otherwise as EmailDocumentAsQvn.
int EmailReport(HWND owner, CSalesDocument* document, std::u16string_view reportName, std::u16string_view reportHtml);

// Removes what messages cut short (the program killed while one was built) left in the
// program's mail folders; a folder that is not the program's own is left alone.
void ClearMailWorkFolders();
