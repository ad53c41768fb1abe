// What the commands that change the open sales document share: the document they were
// built for, text equality as the user's locale sees it, and an exact record of the root
// attributes a command changes, so that Undo gives back the document as it was (an
// attribute that was absent is absent again) whatever the setters also touched.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/DocumentContent.h"
#include "document/DocumentServices.h"
#include "document/EditCommand.h"
#include "platform/base/Bstr.h"

class CSalesDocument;

// Compares as the user's locale does, case included; null and empty texts are equal.
bool EditTextEquals(const CBstr& a, const CBstr& b);

// The values of some root attributes at one moment (absent ones remembered as absent).
class CRootAttributeSnapshot {
 public:
  CRootAttributeSnapshot() = default;
  CRootAttributeSnapshot(CSalesDocument& document, std::vector<std::u16string> names);
  // Writes every value back; an attribute absent when taken is removed. Marks the
  // document modified.
  void Restore(CSalesDocument& document) const;

 private:
  std::vector<std::pair<std::u16string, std::optional<CBstr>>> m_values;
};

// A command over the one open document. The document is not owned: the program empties
// the document history whenever the open document is replaced, so no command outlives
// the document it was built for.
class CDocumentCommand : public CEditCommand {
 public:
  CDocumentCommand(CSalesDocument& document, LPCWSTR name, bool undoable)
      : CEditCommand(name), m_document(document), m_undoable(undoable) {}
  bool CanUndo() const override { return m_undoable; }
  bool CanRedo() const override { return m_undoable; }

 protected:
  CSalesDocument& Document() const { return m_document; }
  // Shows the document again (nothing when it has no view).
  void Render(RenderMode mode) const;
  // Shows the lines and totals changed since the page was shown, in place where it can.
  void ShowChanges(RenderMode mode) const;

 private:
  CSalesDocument& m_document;
  bool m_undoable;
};

// A change of the document as a whole as one step of the history (void, a new customer,
// prices that now include tax, the removal of zero-quantity lines): Undo puts back the
// parts of the document the change made, Redo the parts as the change left them, and the
// page is shown again either way.
class CWholeDocumentCommand : public CDocumentCommand {
 public:
  // `change` makes the change; when it answers false (nothing changed) the command enters
  // nothing in the history.
  using Change = std::function<bool(CSalesDocument&)>;
  CWholeDocumentCommand(CSalesDocument& document, LPCWSTR name, Change change)
      : CDocumentCommand(document, name, true), m_change(std::move(change)) {}

  bool Do(bool isRedo) override;
  bool Undo() override;

 private:
  Change m_change;
  CDocumentContent m_before;
  CDocumentContent m_after;
};

// Any command of the document's history: a document that kept the tax it charged while
// tax is off and loses it as the command edits its figures gets it back, with those
// figures, when the command is taken back.
class CKeptTaxStep : public CEditCommand {
 public:
  CKeptTaxStep(CSalesDocument& document, std::unique_ptr<CEditCommand> step);
  bool Do(bool isRedo) override;
  bool Undo() override;
  bool CanUndo() const override { return m_step->CanUndo(); }
  bool CanRedo() const override { return m_step->CanRedo(); }

 private:
  CSalesDocument& m_document;
  std::unique_ptr<CEditCommand> m_step;
  CBstr m_keptRate;  // the rate the step's figures edit took away (empty: none)
};
