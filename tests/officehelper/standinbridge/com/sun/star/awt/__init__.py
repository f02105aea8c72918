class XCallback:
    pass
