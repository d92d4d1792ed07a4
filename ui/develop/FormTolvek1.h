#pragma once

#include <QWidget>

#include <filesystem>
#include <string_view>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "ui/kit/adapter/AdapterListWorker.h"
#include "ui/kit/adapter/List.h"
#include "ui/kit/adapter/ResVisitorAdapter.h"

class QPushButton;
class QScrollArea;

namespace ui {

// A developer's test form: lists the login accounts in a vertical scroll
// box, in another row kind at each click, and runs the file-type check.
class TFormTolvek1 : public QWidget {
  Q_OBJECT

 public:
  // A new window, not modal, freed when it closes.
  static TFormTolvek1* ShowForm();

  // Whether aFile is missing, or its extension (with its dot) is one of
  // aExtensions, compared without regard to case.
  static bool IsMissingOrOfType(const std::filesystem::path& aFile,
                                const std::vector<std::string_view>& aExtensions);

  // Lists the accounts.
  QPushButton* btn1 = nullptr;
  // Runs the file-type check.
  QPushButton* Button1 = nullptr;
  QScrollArea* VertScrollBox1 = nullptr;

 private:
  class TRefresh;

  TFormTolvek1();
  ~TFormTolvek1() override;

  void btn1Click();
  void Button1Click();
  void ShowAccounts(const vostra::Ref<vostra::IResVisitor>& aVisitor, TAdapterItemType aType);

  IResVisitorAdapter FAdapter;
  IAdapterListWorker FWorker;
  vostra::Ref<TRefresh> FRefresh;
  // The row kind of the next listing.
  TAdapterItemType FItemType = aitDefalut;
};

}  // namespace ui
