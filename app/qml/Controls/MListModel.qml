import QtQuick 2.15

// A list model that C++ fills through MQmlListModel.
ListModel {
    function appendItem(data) { append(data) }
    function appendItems(list) { append(list) }
    function insertItem(index, data) { insert(index, data) }
    function setItem(index, data) { set(index, data) }
    function removeItem(index) { remove(index) }
    function getItem(index) { return get(index) }
}
