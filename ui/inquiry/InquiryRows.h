#pragma once

#include <QWidget>

class QLabel;

namespace ui {

// The style names of the inquiry tab's rows.
inline constexpr const char* kStyleInquiryPlatformItem = "InquiryPlatformItem";
inline constexpr const char* kStyleInquiryContactItem = "inquirycontactitem";
inline constexpr const char* kStyleInquiryItem = "inquiryitem";

// A platform: the picture of its kind ("Icon"), else its kind's name
// ("TextName"), and the count of buyers with unread inquiries ("TextCount").
// The adapter's own text element "text" carries the count.
class TInquiryPlatformRow : public QWidget {
  Q_OBJECT

 public:
  explicit TInquiryPlatformRow(QWidget* aParent = nullptr);

  // Makes the style known to the list adapters; again is harmless.
  static void Register();
};

// A buyer: a picture ("icon"), the address ("contactemail") over the name
// ("contactname"), and a mark while the buyer has unread inquiries
// ("newflag").
class TInquiryContactRow : public QWidget {
  Q_OBJECT

 public:
  explicit TInquiryContactRow(QWidget* aParent = nullptr);
};

// An inquiry: its title ("messagetitle") over its time ("time") and date
// ("date").
class TInquiryRow : public QWidget {
  Q_OBJECT

 public:
  explicit TInquiryRow(QWidget* aParent = nullptr);
};

}  // namespace ui
