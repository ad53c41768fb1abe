#include "editor/SelectCustomerCommand.h"

#include "datastore/CustomerRecord.h"
#include "document/SalesDocument.h"

CSelectCustomerCommand::CSelectCustomerCommand(CSalesDocument& document, std::unique_ptr<CCustomerRecord> chosen)
    : CWholeDocumentCommand(document, u"Select Customer",
                            [this](CSalesDocument& doc) {
                              if (!m_chosen) return false;
                              doc.SetCustomer(*m_chosen);
                              return true;
                            }),
      m_chosen(std::move(chosen)) {}

CSelectCustomerCommand::~CSelectCustomerCommand() = default;
