#include "editor/DocumentCommand.h"

#include "document/SalesDocument.h"
#include "platform/locale/Locale.h"

bool EditTextEquals(const CBstr& a, const CBstr& b) {
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() && b.IsEmpty();
  return CompareStringW(LOCALE_USER_DEFAULT, 0, a.c_str(), static_cast<int>(a.Length()), b.c_str(),
                        static_cast<int>(b.Length())) == CSTR_EQUAL;
}

CRootAttributeSnapshot::CRootAttributeSnapshot(CSalesDocument& document, std::vector<std::u16string> names) {
  for (auto& name : names) {
    CBstr value;
    if (document.GetXmlDocument().GetRootAttribute(name, &value))
      m_values.emplace_back(std::move(name), std::move(value));
    else
      m_values.emplace_back(std::move(name), std::nullopt);
  }
}

void CRootAttributeSnapshot::Restore(CSalesDocument& document) const {
  CXmlDocument& xml = document.GetXmlDocument();
  for (const auto& [name, value] : m_values) {
    if (value)
      xml.SetRootAttribute(name, *value);
    else
      xml.RemoveRootAttribute(name);
  }
  document.SetModified(true);
}

void CDocumentCommand::Render(RenderMode mode) const { m_document.Render(mode); }
void CDocumentCommand::ShowChanges(RenderMode mode) const { m_document.ShowChanges(mode); }

bool CWholeDocumentCommand::Do(bool isRedo) {
  if (isRedo) {
    if (!Document().RestoreContent(m_after, m_before)) return false;
  } else {
    m_before = Document().TakeContent();
    if (!m_change || !m_change(Document())) return false;
    m_after = Document().TakeContent();
  }
  Render(RenderMode::KeepPosition);
  return true;
}

bool CWholeDocumentCommand::Undo() {
  if (!Document().RestoreContent(m_before, m_after)) return false;
  Render(RenderMode::KeepPosition);
  return true;
}

CKeptTaxStep::CKeptTaxStep(CSalesDocument& document, std::unique_ptr<CEditCommand> step)
    : CEditCommand(step->GetName().IsNull() ? nullptr : step->GetName().c_str()),
      m_document(document),
      m_step(std::move(step)) {}

bool CKeptTaxStep::Do(bool isRedo) {
  const CBstr kept = m_document.KeepsChargedTax() ? m_document.GetAttribute(u"TAXRATE") : CBstr();
  if (!m_step->Do(isRedo)) return false;
  SetName(m_step->GetName().IsNull() ? nullptr : m_step->GetName().c_str());
  if (!isRedo) m_keptRate = !kept.IsEmpty() && !m_document.KeepsChargedTax() ? kept : CBstr();
  return true;
}

bool CKeptTaxStep::Undo() {
  if (!m_step->Undo()) return false;
  if (!m_keptRate.IsEmpty()) m_document.RestoreChargedTax(m_keptRate);
  return true;
}
