import QtQuick 2.15

// The font families of the pages. The medium and regular weights come from the
// DejaVu family of the system.
QtObject {
    property string oppoSansM: "DejaVu Sans"
    property string oppoSansR: "DejaVu Sans"
    property string oppoSansB: "DejaVu Sans"
    property string barlowMedium: "DejaVu Sans"
}
