import QtQuick 2.15

// The pairing popup of the Telink-mouse page: the result comes with a picture.
PairInfo {
    objectName: "pairInfoLw"
    showsResultPicture: true
}
