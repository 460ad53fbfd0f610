#pragma once

#include "frame/Palette.h"
#include "platform/Scheduler.h"
#include "widgets/GeoAreaModel.h"
#include "widgets/GeoLocation.h"

#include <QPointer>
#include <QWidget>

class GeoAreaPickerDelegate;
class PickerView;
class QPushButton;
class QVariantAnimation;

// The area picker: a toolbar (cancel, done) over linked wheels of provinces and cities
// (StateAndCity) or provinces, cities and districts (StateCityAndDistrict). Turning the
// province wheel shows that province's cities from the first, turning the city wheel that
// city's districts from the first; locate() always holds the place the wheels show. It slides
// up from the bottom of a view and down again, and keeps its wheels where they were between
// showings, so one picker is made per form.
class GeoAreaPickerView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GeoAreaPickerView)

public:
    static constexpr int kToolbarHeight = 44;
    static constexpr int kHeight = kToolbarHeight + Metrics::pickerHeight;
    static constexpr int kSlideMs = 300;

    // Reads the app's data file of the style ("city.plist" or "area.plist").
    GeoAreaPickerView(GeoAreaPickerStyle style, GeoAreaPickerDelegate* delegate,
                      QWidget* parent = nullptr);
    // Offers the places of model instead.
    GeoAreaPickerView(GeoAreaPickerStyle style, GeoAreaModel model, GeoAreaPickerDelegate* delegate,
                      QWidget* parent = nullptr);
    ~GeoAreaPickerView() override;

    GeoAreaPickerStyle pickerStyle() const { return m_style; }
    // Not owned: it must outlive the picker or be reset first.
    GeoAreaPickerDelegate* delegate() const { return m_delegate; }
    void setDelegate(GeoAreaPickerDelegate* delegate) { m_delegate = delegate; }

    // The place of the current wheel positions; all empty when there is no data.
    const GeoLocation& locate() const { return m_locate; }
    // The text confirming gives: "state city", or "state city district" (a city without
    // districts leaves the trailing blank).
    QString areaString() const;
    static QString areaString(GeoAreaPickerStyle style, const GeoLocation& location);

    PickerView* locatePicker() const { return m_locatePicker; }
    QWidget* toolbar() const { return m_toolbar; }
    // The rows on show.
    QStringList provinces() const;
    QStringList cities() const;
    QStringList districts() const; // always empty for StateAndCity

    // Slides up from below view's bottom edge until its bottom meets it (the picker becomes
    // view's child, as wide as view). Showing again while shown does nothing.
    void showInView(QWidget* view);
    // Slides down by its own height, then hides. Does nothing when not shown.
    void cancelPicker();
    // From showInView until cancelPicker, though it may still be sliding.
    bool isShowing() const { return m_showing; }

    // The toolbar's buttons.
    void cancelAction();
    void doneAction();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Component { ProvinceComponent = 0, CityComponent = 1, DistrictComponent = 2 };

    void buildLayout();
    void didSelectRow(int row, int component);
    void showCitiesOf(int provinceRow);
    void showDistrictsOf(int cityRow);
    bool hasDistricts() const { return m_style == GeoAreaPickerStyle::StateCityAndDistrict; }
    void slideTo(int y, bool hideAtEnd);

    GeoAreaPickerStyle m_style;
    GeoAreaModel m_model;
    GeoAreaPickerDelegate* m_delegate;
    GeoLocation m_locate;
    int m_provinceRow = 0;
    int m_cityRow = 0;

    QWidget* m_toolbar = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_doneButton = nullptr;
    PickerView* m_locatePicker = nullptr;
    QVariantAnimation* m_slide = nullptr;
    ScheduledTask m_slideEnd;
    QPointer<QWidget> m_view;
    bool m_showing = false;
};
