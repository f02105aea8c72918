class PropertyValue:
    pass
