;;; MIRT start-up LISP: section sheet style 1 (剖面图图面样式 格式一).
(setq mirt-section-style 1)
(princ)
