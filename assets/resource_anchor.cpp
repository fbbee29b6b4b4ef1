// Gives the resource library an object of its own; the resources are compiled in beside it.
