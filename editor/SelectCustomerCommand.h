// Choosing the document's customer: one step of the history. The customer brings its
// terms, tax codes, job, rep and sales tax along; Undo gives back all of it as it stood.
#pragma once

#include <memory>

#include "editor/DocumentCommand.h"

class CCustomerRecord;

class CSelectCustomerCommand : public CWholeDocumentCommand {
 public:
  // Takes the chosen record.
  CSelectCustomerCommand(CSalesDocument& document, std::unique_ptr<CCustomerRecord> chosen);
  ~CSelectCustomerCommand() override;

  const CCustomerRecord& Chosen() const { return *m_chosen; }

 private:
  std::unique_ptr<CCustomerRecord> m_chosen;
};
