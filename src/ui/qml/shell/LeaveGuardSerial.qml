pragma Singleton
import QtQuick

// Hands out the numbers that tell leave guards apart.
QtObject {
    property int last: 0
    function next() { return ++last }
}
