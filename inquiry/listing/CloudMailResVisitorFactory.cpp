/*
 * Chooses between two queries of the inquiry-mail manager by the option's run-time type: a plain
 * id list, or a mail search filled from the option's texts and sort mode.
 */
#include "inquiry/listing/CloudMailResVisitorFactory.h"

#include "inquiry/Texts.h"
#include "inquiry/inquiry/InquiryMailManager.h"

namespace inquiry {

vostra::Ref<IResVisitor> TCloudMailResVisitorFactory::CreateVisitor(
    const TRcResPath* aPath, IListOpertion* aOpertion) const {
  if (aPath == nullptr) return nullptr;
  TInquiryMailManager& mails =
      BuiltSingleton(InquiryMailManager(), kTextInquiryMailManagerNotBuilt);
  // The cast gives nil for a nil option as well as for one of another type, so both take the plain
  // list.
  auto* option = dynamic_cast<IMailListOpertion*>(aOpertion);
  if (option == nullptr)
    return vostra::MakeRef<TCloudMailResVisitor>(mails.GetInquiryIds(aPath, {}));

  const int sortMode = option->SortMode();
  // Checked before the cast to the enum, so that a number without an enumerator never reaches
  // GetMails: 5 gives nil, not an empty visitor.
  if (sortMode < TInquiryMailManager::gmosmDefault ||
      sortMode > TInquiryMailManager::gmosmNoReadedFlag)
    return nullptr;
  auto opertion = TInquiryMailManager::TGetMailsOpertion::Create();
  opertion->SetSubjectContainText(option->SubjectContainText());
  opertion->SetFromContainText(option->FromContainText());
  opertion->SetToContainText(option->ToContainText());
  opertion->SetSortMode(static_cast<TInquiryMailManager::TGetMailsOpertionSortMode>(sortMode));
  return vostra::MakeRef<TCloudMailResVisitor>(mails.GetMails(aPath, opertion.get()));
}

}  // namespace inquiry
